#include "core/parametres/JSONUtilitaire.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include <QStringList>

#include "core/donnees/FragmentSgml.h"

namespace {
constexpr int KTailleMaxDefaut = 10000;

std::string Utf8(const QString &s) {
  return s.toStdString();
}

// The value at the path, or nil: reading never creates anything.
const TJSONValue *Trouver(const TJSONObject *AJSON, const QString &AChemin) {
  if (!AJSON || !AJSON->is_object()) return nullptr;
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

}  // namespace

std::unique_ptr<TJSONObject> TJSONUtilitaire::Parse(const QString &AChaine) {
  auto r = std::make_unique<TJSONObject>(
      TJSONObject::parse(AChaine.toUtf8().constData(), nullptr, false));
  if (r->is_discarded() || !r->is_object()) return nullptr;
  return r;
}

QString TJSONUtilitaire::ToStr(const TJSONObject *AJSON) {
  if (!AJSON) return QString();
  try {
    return QString::fromStdString(AJSON->dump());
  } catch (const std::exception &) {
    return QString();
  }
}

TJSONObject *TJSONUtilitaire::AddPair(TJSONObject *AJSON, const QString &Str,
                                      std::unique_ptr<TJSONValue> Val) {
  const QString chemin = Str.trimmed();
  if (!AJSON || !Val || chemin.isEmpty() || !AJSON->is_object()) return nullptr;
  try {
    const QStringList segments = chemin.split(u'.');
    TJSONObject *cible = AJSON;
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
      const std::string nom = Utf8(segments[i]);
      auto it = cible->find(nom);
      if (it == cible->end()) {
        (*cible)[nom] = TJSONObject::object();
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
    cible->erase(nom);
    (*cible)[nom] = std::move(*Val);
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
  return AddPair(AJSON, Str, std::make_unique<TJSONValue>(Val));
}

TJSONObject *TJSONUtilitaire::AjouterTableau(TJSONObject *AJSON, const QString &ANom,
                                             std::unique_ptr<TJSONArray> AObjet) {
  if (!AObjet) return AJSON;
  return AddPair(AJSON, ANom, std::move(AObjet));
}

std::unique_ptr<TJSONObject> TJSONUtilitaire::CreerObjet(int AGenre, const QString &ALibelle,
                                                         int APosition) {
  auto r = std::make_unique<TJSONObject>(TJSONObject::object());
  if (AGenre >= 0) AddPair(r.get(), QStringLiteral("G"), std::make_unique<TJSONValue>(AGenre));
  if (!ALibelle.isEmpty()) SetString(r.get(), QStringLiteral("L"), ALibelle);
  if (APosition >= 0)
    AddPair(r.get(), QStringLiteral("P"), std::make_unique<TJSONValue>(APosition));
  return r;
}

bool TJSONUtilitaire::GetStringNative(const TJSONObject *AJSON, const QString &Str, QString &Val) {
  const TJSONValue *v = Trouver(AJSON, Str);
  if (!v || !v->is_string()) return false;
  Val = QString::fromStdString(v->get_ref<const std::string &>());
  return true;
}

bool TJSONUtilitaire::GetString(const TJSONObject *AJSON, const QString &Str, QString &Val,
                                int ATailleMax) {
  if (!GetStringNative(AJSON, Str, Val)) return false;
  if (ATailleMax != 0) {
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
  if (!(d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max()) ||
      std::trunc(d) != d)
    return false;
  Val = static_cast<int32_t>(d);
  return true;
}
