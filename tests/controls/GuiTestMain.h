#pragma once

// Including this header gives a widget test program its main(): the application object lives on
// main's stack, so it is gone before Qt's own process-wide objects are torn down. Include it in
// exactly one file per test program (each test program is one file).
#include <QApplication>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& str, std::ostream* pStream) {
    *pStream << '"' << str.toStdString() << '"';
}

inline void PrintTo(const QSize& size, std::ostream* pStream) {
    *pStream << size.width() << 'x' << size.height();
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
