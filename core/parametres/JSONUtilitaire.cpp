/*
 * Builds, edits and reads insertion-ordered JSON trees addressed by dotted paths. Parse passes the
 * library's events through a depth-counting reader that fills the tree, and ToStr applies the same
 * depth limit before writing. The setters, AjouterTableau and CreerObjet end in AddPair, which
 * creates the missing levels, while the getters start from Trouver, which changes nothing.
 * Pointers handed out lead inside the caller's tree and own nothing.
 */
#include "core/parametres/JSONUtilitaire.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include <QStringList>

#include "core/donnees/FragmentSgml.h"

namespace {
// GetString's limit when it is given a negative size, counted in UTF-16 units.
constexpr int KTailleMaxDefaut = 10000;

std::string Utf8(const QString &s) {
  return s.toStdString();
}

// The value at the path, or nil: reading never creates anything.
const TJSONValue *Trouver(const TJSONObject *AJSON, const QString &AChemin) {
  if (!AJSON || !AJSON->is_object()) return nullptr;
  // For "a.b" on {"a":{"b":1}} the first step enters the object and the second lands on 1. On
  // {"a":5} the second step finds a number, which has no members, and answers nil. Arrays are not
  // indexed.
  const QStringList segments = AChemin.split(u'.');
  const TJSONValue *courant = AJSON;
  for (const QString &segment : segments) {
    if (!courant->is_object()) return nullptr;
    const auto it = courant->find(Utf8(segment));
    if (it == courant->end()) return nullptr;
    courant = &*it;
  }
  return courant;
}

// The reader of the JSON library builds the tree without recursion, but writing it out recurses
// once per level: a text of ten thousand nested arrays would overflow the stack there. The
// reading stops at this depth, far beyond what any exchange holds.
class TLecteurBorne {
 public:
  using TDom = nlohmann::detail::json_sax_dom_parser<TJSONValue>;
  using number_integer_t = TJSONValue::number_integer_t;
  using number_unsigned_t = TJSONValue::number_unsigned_t;
  using number_float_t = TJSONValue::number_float_t;
  using string_t = TJSONValue::string_t;
  using binary_t = TJSONValue::binary_t;

  explicit TLecteurBorne(TJSONValue &racine) : dom_(racine, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(number_float_t v, const string_t &s) { return dom_.number_float(v, s); }
  bool string(string_t &v) { return dom_.string(v); }
  bool binary(binary_t &v) { return dom_.binary(v); }
  bool key(string_t &v) { return dom_.key(v); }
  // The level is counted before the tree builder hears of it, so a container past the limit is
  // never created.
  bool start_object(std::size_t n) { return Entrer() && dom_.start_object(n); }
  bool end_object() {
    --profondeur_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Entrer() && dom_.start_array(n); }
  bool end_array() {
    --profondeur_;
    return dom_.end_array();
  }
  template <class E>
  bool parse_error(std::size_t, const std::string &, const E &e) {
    erreur_ = QString::fromUtf8(e.what());
    return false;
  }

  const QString &Erreur() const { return erreur_; }

 private:
  // The 512th level is accepted and the 513th refused. Returning false ends sax_parse without a
  // call to parse_error, so the message has to be set here.
  bool Entrer() {
    if (++profondeur_ <= TJSONUtilitaire::ProfondeurMax) return true;
    erreur_ =
        QStringLiteral("JSON imbriqué sur plus de %1 niveaux").arg(TJSONUtilitaire::ProfondeurMax);
    return false;
  }

  TDom dom_;
  int profondeur_ = 0;
  QString erreur_;
};

// Whether the value nests no deeper than the reader accepts, found without recursion.
bool ProfondeurAcceptable(const TJSONValue &v) {
  // The outermost value counts as level 1, as in Entrer, so both checks agree. In {"a":[1]} the
  // object is level 1 and the array level 2; the number is skipped, since only containers count.
  std::vector<std::pair<const TJSONValue *, int>> aVoir{{&v, 1}};
  while (!aVoir.empty()) {
    // Copied, not referenced: the pop and the pushes below would invalidate a reference into the
    // vector.
    const auto [courant, niveau] = aVoir.back();
    aVoir.pop_back();
    if (!courant->is_structured()) continue;
    if (niveau > TJSONUtilitaire::ProfondeurMax) return false;
    for (const TJSONValue &f : *courant) aVoir.emplace_back(&f, niveau + 1);
  }
  return true;
}

}  // namespace

std::unique_ptr<TJSONObject> TJSONUtilitaire::Parse(const QString &AChaine, QString *AErreur) {
  if (AErreur) AErreur->clear();
  try {
    auto r = std::make_unique<TJSONObject>();
    TLecteurBorne lecteur(*r);
    const QByteArray texte = AChaine.toUtf8();
    // False for a syntax error, for text left after the value and for a level too many; the reader
    // holds the message in each case.
    if (!TJSONObject::sax_parse(texte.constData(), texte.constData() + texte.size(), &lecteur)) {
      if (AErreur) *AErreur = lecteur.Erreur();
      return nullptr;
    }
    // A text such as "[1]" or "3" is valid JSON but is refused here.
    if (!r->is_object()) {
      if (AErreur) *AErreur = QStringLiteral("le texte JSON ne contient pas un objet");
      return nullptr;
    }
    return r;
  } catch (const std::exception &e) {
    if (AErreur) *AErreur = QString::fromUtf8(e.what());
    return nullptr;
  }
}

QString TJSONUtilitaire::ToStr(const TJSONObject *AJSON) {
  if (!AJSON) return QString();
  try {
    // A tree built member by member may nest deeper than a read one ever does.
    if (!ProfondeurAcceptable(*AJSON)) return QString();
    // The library throws when a string in the tree is not valid UTF-8; the catch turns that into
    // the empty text.
    return QString::fromStdString(AJSON->dump());
  } catch (const std::exception &) {
    return QString();
  }
}

TJSONObject *TJSONUtilitaire::AddPair(TJSONObject *AJSON, const QString &Str,
                                      std::unique_ptr<TJSONValue> Val) {
  // Only the ends of the whole path are trimmed: "a. b" still names a member " b" inside "a".
  const QString chemin = Str.trimmed();
  if (!AJSON || !Val || chemin.isEmpty() || !AJSON->is_object()) return nullptr;
  try {
    const QStringList segments = chemin.split(u'.');
    TJSONObject *cible = AJSON;
    // Stops before the last segment. With "a.b.c" on an empty object it creates "a" and then "b",
    // and leaves cible on "b" to receive "c".
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
      const std::string nom = Utf8(segments[i]);
      auto it = cible->find(nom);
      if (it == cible->end()) {
        (*cible)[nom] = TJSONObject::object();
        // Looked up again because an insertion may move the members of an ordered object, which
        // leaves the earlier iterator unusable.
        it = cible->find(nom);
      } else if (!it->is_object()) {
        // Replaced by a new member at the end, as a removed and re-added pair would be.
        cible->erase(it);
        (*cible)[nom] = TJSONObject::object();
        it = cible->find(nom);
      }
      cible = &*it;
    }
    const std::string nom = Utf8(segments.last());
    // Assigning to an existing name would keep its old place. Removing it first sends it to the
    // end: {"a":1,"b":2} with "a" set to 3 becomes {"b":2,"a":3}.
    cible->erase(nom);
    (*cible)[nom] = std::move(*Val);
    // This pointer leads into AJSON's tree. Adding or removing members in an enclosing object may
    // move it, so it must be used before such a change.
    return cible;
  } catch (const std::exception &) {
    return nullptr;
  }
}

TJSONObject *TJSONUtilitaire::SetString(TJSONObject *AJSON, const QString &Str,
                                        const QString &Val) {
  return AddPair(
      AJSON, Str,
      std::make_unique<TJSONValue>(Utf8(NormaliserFinsDeLigne(Val, TTextLineBreakStyle::tlbsLF))));
}

TJSONObject *TJSONUtilitaire::SetCardinal(TJSONObject *AJSON, const QString &Str, uint32_t Val) {
  // Stored unsigned, so values above 2147483647 stay positive in the text; GetInteger refuses to
  // read those back.
  return AddPair(AJSON, Str, std::make_unique<TJSONValue>(Val));
}

TJSONObject *TJSONUtilitaire::AjouterTableau(TJSONObject *AJSON, const QString &ANom,
                                             std::unique_ptr<TJSONArray> AObjet) {
  // Otherwise the answer is the object holding the array, which is not AJSON itself when ANom is a
  // dotted path.
  if (!AObjet) return AJSON;
  return AddPair(AJSON, ANom, std::move(AObjet));
}

std::unique_ptr<TJSONObject> TJSONUtilitaire::CreerObjet(int AGenre, const QString &ALibelle,
                                                         int APosition) {
  auto r = std::make_unique<TJSONObject>(TJSONObject::object());
  // Zero is a value and is written; only a negative number leaves the member out. (2, "x", -1)
  // gives {"G":2,"L":"x"}.
  if (AGenre >= 0) AddPair(r.get(), QStringLiteral("G"), std::make_unique<TJSONValue>(AGenre));
  if (!ALibelle.isEmpty()) SetString(r.get(), QStringLiteral("L"), ALibelle);
  if (APosition >= 0)
    AddPair(r.get(), QStringLiteral("P"), std::make_unique<TJSONValue>(APosition));
  return r;
}

bool TJSONUtilitaire::GetStringNative(const TJSONObject *AJSON, const QString &Str, QString &Val) {
  const TJSONValue *v = Trouver(AJSON, Str);
  // Numbers, booleans and null are not converted to text. Val keeps its previous content on
  // failure, unlike in GetInteger.
  if (!v || !v->is_string()) return false;
  Val = QString::fromStdString(v->get_ref<const std::string &>());
  return true;
}

bool TJSONUtilitaire::GetString(const TJSONObject *AJSON, const QString &Str, QString &Val,
                                int ATailleMax) {
  if (!GetStringNative(AJSON, Str, Val)) return false;
  if (ATailleMax != 0) {
    // Line breaks are reduced before the cut so that each counts once and no CR LF pair is split.
    // With a limit of 3, "a", CR LF, "bc" is cut to "a", LF, "b", then returned with CR LF: 4
    // characters, so the result may exceed the limit.
    Val = NormaliserFinsDeLigne(Val, TTextLineBreakStyle::tlbsLF);
    const int limite = ATailleMax < 0 ? KTailleMaxDefaut : ATailleMax;
    if (Val.size() > limite) Val.truncate(limite);
  }
  Val = NormaliserFinsDeLigne(Val, TTextLineBreakStyle::tlbsCRLF);
  return true;
}

bool TJSONUtilitaire::GetInteger(const TJSONObject *AJSON, const QString &Str, int32_t &Val) {
  Val = 0;
  const TJSONValue *v = Trouver(AJSON, Str);
  if (!v || !v->is_number()) return false;
  // Tested first because is_number_integer is also true for unsigned values. The parser stores
  // non-negative integers as unsigned and negative ones as signed.
  if (v->is_number_unsigned()) {
    const uint64_t u = v->get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    Val = static_cast<int32_t>(u);
    return true;
  }
  if (v->is_number_integer()) {
    const int64_t i = v->get<int64_t>();
    if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
      return false;
    Val = static_cast<int32_t>(i);
    return true;
  }
  const double d = v->get<double>();
  // A whole number written as a float is accepted: 1e3 gives 1000, 2.5 is refused. The negated
  // form also rejects NaN, and the range is checked before the cast, which would be undefined
  // outside it.
  if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max()) ||
      std::trunc(d) != d)
    return false;
  Val = static_cast<int32_t>(d);
  return true;
}
