// Building and reading the JSON objects of the program's JSON exchanges (support contact, OAuth
// token exchange). Members are named by dotted paths ("a.b": member "b" of the object held by
// member "a"); texts go into JSON with line feeds and come back with CR LF; nothing here raises:
// failures give nil, false or the empty text. Members keep their insertion order.
#pragma once
#include <cstdint>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include <QString>

using TJSONValue = nlohmann::ordered_json;
using TJSONObject = nlohmann::ordered_json;  // a value holding an object
using TJSONArray = nlohmann::ordered_json;   // a value holding an array

class TJSONUtilitaire {
 public:
  TJSONUtilitaire() = delete;

  // Arrays and objects nest at most this deep in a text that Parse accepts.
  static constexpr int ProfondeurMax = 512;

  // Nil when the text is not valid JSON, nests deeper than ProfondeurMax or does not hold an
  // object; AErreur, when given, then says why.
  static std::unique_ptr<TJSONObject> Parse(const QString &AChaine, QString *AErreur = nullptr);
  // The object's JSON text; empty for nil, for an object nesting deeper than ProfondeurMax or on
  // any error.
  static QString ToStr(const TJSONObject *AJSON);

  // Adds Val (taken over) at the path, creating the objects of the path (a segment holding
  // something else is replaced by an empty object); an existing member of the final name is
  // removed first and the new one appended. Answers the object that holds the new member, or
  // nil (and Val is dropped) when AJSON, Val or the trimmed path is empty.
  static TJSONObject *AddPair(TJSONObject *AJSON, const QString &Str,
                              std::unique_ptr<TJSONValue> Val);
  static TJSONObject *SetString(TJSONObject *AJSON, const QString &Str, const QString &Val);
  static TJSONObject *SetCardinal(TJSONObject *AJSON, const QString &Str, uint32_t Val);
  // AJSON unchanged when AObjet is nil.
  static TJSONObject *AjouterTableau(TJSONObject *AJSON, const QString &ANom,
                                     std::unique_ptr<TJSONArray> AObjet);
  // "G" when AGenre >= 0, "L" when ALibelle is not empty, "P" when APosition >= 0, in that order.
  static std::unique_ptr<TJSONObject> CreerObjet(int AGenre, const QString &ALibelle,
                                                 int APosition);

  // True when the member holds a string; Val is its value as stored.
  static bool GetStringNative(const TJSONObject *AJSON, const QString &Str, QString &Val);
  // ATailleMax: -1 cuts at 10000 characters, 0 keeps everything, otherwise the limit. The text
  // comes back with CR LF line breaks.
  static bool GetString(const TJSONObject *AJSON, const QString &Str, QString &Val,
                        int ATailleMax = -1);
  // True when the member holds a number that is a 32-bit integer; Val is 0 otherwise.
  static bool GetInteger(const TJSONObject *AJSON, const QString &Str, int32_t &Val);
};
