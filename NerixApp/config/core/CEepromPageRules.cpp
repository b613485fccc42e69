#include "CEepromPageRules.h"

#include <algorithm>
#include <array>

namespace {

enum class Need { Guard, Image, GuardAndImage, Idle, Always, Never };

struct Rule {
    int nId;
    Need need;
    bool bZyTable;
};

// Everything that reaches the IC or the page's image waits for a running worker; the "*.cor"
// exports, the Zy computation and the format combos never conflict with it. The coefficient
// groups' "Write" > "Register" items (2158, 2162) stand for a write the IC's coefficient registers
// are not given: greyed, so that picking them cannot look as if it had acted.
constexpr std::array<Rule, 24> kRules = {{
    {1848, Need::Guard, false},         {1861, Need::Guard, false},
    {1859, Need::Guard, false},         {1851, Need::Image, false},
    {1852, Need::Image, false},         {1855, Need::Image, false},
    {1865, Need::Image, false},         {1849, Need::GuardAndImage, false},
    {1850, Need::GuardAndImage, false}, {1853, Need::GuardAndImage, false},
    {1860, Need::GuardAndImage, false}, {1858, Need::GuardAndImage, false},
    {1857, Need::GuardAndImage, false}, {1864, Need::GuardAndImage, false},
    {1863, Need::GuardAndImage, false}, {1862, Need::GuardAndImage, false},
    {1872, Need::GuardAndImage, true},  {1869, Need::Idle, false},
    {1870, Need::Idle, false},          {1867, Need::Always, false},
    {1868, Need::Always, false},        {2851, Need::Always, false},
    {2158, Need::Never, false},         {2162, Need::Never, false},
}};

} // namespace

bool CEepromPageRules::IsEnabled(int nId, const SState& state) {
    const auto* pRule =
        std::find_if(kRules.begin(), kRules.end(), [nId](const Rule& r) { return r.nId == nId; });
    if (pRule == kRules.end() || pRule->need == Need::Always) {
        return true;
    }
    if (pRule->need == Need::Never) {
        return false;
    }
    if (state.bBusy) {
        return false;
    }
    if (pRule->bZyTable && !state.bZyComputed) {
        return false;
    }
    switch (pRule->need) {
    case Need::Guard:
        return state.bGuard;
    case Need::Image:
        return state.bImage;
    case Need::GuardAndImage:
        return state.bGuard && state.bImage;
    default:
        return true;
    }
}
