// The coefficient text file "*.cor": a failed read leaves the words alone; a successful one gives
// ten words that, written back one decimal a line, read back the same.
#include "FuzzSupport.h"
#include "NerixAppTables.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr WORD kUntouched = 0xA5A5;
    std::array<WORD, 12> words{};
    words.fill(kUntouched);
    if (!ReadCoefficientFile(fuzz::WriteFile("in.cor", fuzz::Bytes(data, size)), words)) {
        for (WORD w : words) {
            fuzz::Check(w == kUntouched, "a refused file changed the words");
        }
        return 0;
    }
    fuzz::Check(words[10] == kUntouched && words[11] == kUntouched, "more than ten words were written");
    QByteArray text;
    for (size_t i = 0; i < 10; ++i) {
        text += QByteArray::number(words[i]) + "\r\n";
    }
    std::array<WORD, 10> back{};
    fuzz::Check(ReadCoefficientFile(fuzz::WriteFile("out.cor", text), back), "a written file was refused");
    fuzz::Check(std::equal(back.begin(), back.end(), words.begin()), "the words did not read back");
    return 0;
}
