/*
 * Turns a PaymentSelection into a where clause of fixed SQL text with one ? per value. Each value
 * is appended to the parameters in the same order as its placeholder, so the bound values line up
 * with the text. selectPayments and countPayments share this clause.
 */
#include "Fremddatei/store/PaymentSelection.h"

namespace fd::store {

namespace {

// "?, ?, …" for count values.
std::string placeholders(std::size_t count) {
  std::string list;
  // For count 3 this gives "?, ?, ?"; for count 0 it gives an empty list.
  for (std::size_t i = 0; i < count; ++i) list += i == 0 ? "?" : ", ?";
  return list;
}

// The AusfuehrungAls values of the class and form asked for (all four when neither is).
std::vector<std::string_view> ausfuehrungAlsValues(const PaymentSelection& s) {
  std::vector<std::string_view> values;
  // At least one of the four combinations always matches, so the in-list is never empty. For
  // example, Lastschrift with no form gives "Sammellastschrift" and "Einzellastschrift".
  for (OrderClass c : {OrderClass::Ueberweisung, OrderClass::Lastschrift})
    for (OrderForm f : {OrderForm::Sammel, OrderForm::Einzel})
      if ((!s.orderClass || *s.orderClass == c) && (!s.orderForm || *s.orderForm == f))
        values.push_back(ausfuehrungAls(c, f));
  return values;
}

// " where …" with the conditions of the selection, each with its values bound; empty when
// the selection takes every payment.
Statement conditionsOf(const PaymentSelection& selection) {
  Statement where;
  // The first condition opens with " where " and each later one joins with " and ". Its values are
  // appended to params in the same step, which keeps placeholders and values in step.
  auto add = [&where](const std::string& condition, const auto& values) {
    where.sql += where.sql.empty() ? " where " : " and ";
    where.sql += condition;
    where.params.insert(where.params.end(), values.begin(), values.end());
  };
  if (selection.aufNr) add("Auf_Nr = ?", Params{*selection.aufNr});
  if (selection.markedOnly) add("markiert = ?", Params{1});
  // Class and form both filter through AusfuehrungAls, so they form one in-list rather than two
  // conditions.
  if (selection.orderClass || selection.orderForm) {
    const auto values = ausfuehrungAlsValues(selection);
    add("AusfuehrungAls in (" + placeholders(values.size()) + ")", values);
  }
  // An empty orderKinds list adds no condition at all, rather than an in-list that would match
  // nothing.
  if (!selection.orderKinds.empty())
    add("Textschluessel in (" + placeholders(selection.orderKinds.size()) + ")", selection.orderKinds);
  if (selection.pendingOnly) add("Status = ?", Params{"fremd"});
  if (selection.currency) add("Waehrung = ?", Params{currencyCode(*selection.currency)});
  return where;
}

}  // namespace

Statement selectPayments(const PaymentSelection& selection, std::string_view columns) {
  Statement where = conditionsOf(selection);
  // The where text already begins with its own leading blank, and an empty selection adds nothing
  // before " order by".
  return {"select " + std::string(columns) + " from Zahlungen" + where.sql + " order by ZahlungNr",
          std::move(where.params)};
}

long countPayments(Database& bestandPro, const PaymentSelection& selection) {
  const Statement where = conditionsOf(selection);
  auto count = bestandPro.openRecordset("select count(*) as Anzahl from Zahlungen" + where.sql, where.params);
  // Reads the count through the Anzahl alias given in the statement.
  return static_cast<long>(count["Anzahl"].integer());
}

}  // namespace fd::store
