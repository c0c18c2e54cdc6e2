#pragma once
// The order kinds the module keeps payments of, each named by its text key. Every list of
// text keys (payment tabs, totals, the importers' and the command line's checks) is this one.
#include <algorithm>
#include <array>
#include <string_view>

namespace fd::store {

// The five order kinds in the order of the tabs of every payment window.
struct OrderKind {
  const char* textschluessel;  // "51000", ...
  const char* displayName;     // "Standardüberweisungen", ...
  const char* tabCaption;      // "Überw", ...
};
inline constexpr std::array<OrderKind, 5> kOrderKinds{{
    {"51000", "Standardüberweisungen", "Überw"},
    {"05000", "Lastschriften (Einzugsermächtigung)", "Last"},
    {"53000", "Lohn-/Gehalt-/Rentenzahlungen", "Löhne"},
    {"54000", "Vermögenswirksame Leistungen", "VWL"},
    {"04000", "Abbuchungsverfahren", "Abbuch"},
}};

// True for the text key of one of the five order kinds ("51000", "05000", ...).
inline bool isOrderKindKey(std::string_view textschluessel) {
  return std::any_of(kOrderKinds.begin(), kOrderKinds.end(),
                     [&](const OrderKind& kind) { return kind.textschluessel == textschluessel; });
}

}  // namespace fd::store
