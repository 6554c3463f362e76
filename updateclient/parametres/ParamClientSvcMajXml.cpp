/*
 * Stores the update client's settings as attributes of one XML element and reads them back, from a
 * DOM node or from a list of attributes. The four reading functions differ only in where an
 * attribute comes from and in whether defaults are given; LireAttributs does the work for all of
 * them. Writing goes through the same element search as reading from a node.
 */
#include "updateclient/parametres/ParamClientSvcMajXml.h"

#include <limits>

#include "core/donnees/SauvegardeurXML.h"
#include "platform/base/Exceptions.h"

namespace {

const QString MajAutomatique = QStringLiteral("MajAutomatique");
const QString MajHeureFixe = QStringLiteral("MajHeureFixe");
const QString MajDerniereVersion = QStringLiteral("MajDerniereVersion");
const QString HeureMaj = QStringLiteral("HeureMaj");
const QString MajDemarrage = QStringLiteral("MajDemarrage");

QString TexteBooleen(bool AValeur) {
  return AValeur ? QStringLiteral("-1") : QStringLiteral("0");
}

TDomNode Element(const TDomNode &ARacine) {
  // Only direct children are looked at and the first match wins; without one the node returned is
  // null, which the callers test.
  for (const TDomNode &n : ARacine.ChildNodes())
    if (n.NodeType() == TTypeNoeudDom::Element && n.NodeName() == NomElementParamClientSvcMaj)
      return n;
  return {};
}

// The last minute of a day: the hour of the scheduled update is a minute of the day.
constexpr int64_t DerniereMinute = 24 * 60 - 1;

// AAttribut(name) gives an attribute's value, empty when absent. Without ADefauts a damaged
// attribute raises; with them it takes its default and is told to ARefus.
template <class F>
void LireAttributs(const F &AAttribut, TypeParamClientSvcMajV1 &AParametres,
                   const TypeParamClientSvcMajV1 *ADefauts = nullptr,
                   const TRefusParamClientSvcMaj &ARefus = {}) {
  // Filled apart and copied at the end, so an exception leaves the caller's settings as they were.
  // It also lets AParametres and ADefauts be the same object, as the defaults are read before
  // anything is overwritten.
  TypeParamClientSvcMajV1 lus;
  // The value read, or the default when the reading fails and a default is given.
  const auto lire = [&](const QString &ANom, auto ALecture, auto ADefaut) {
    const QString valeur = AAttribut(ANom);
    if (!ADefauts) return ALecture(valeur);
    try {
      // Only a conversion error leads to the default; any other exception goes on to the caller.
      // Each attribute is handled alone, so one damaged value does not discard the others.
      return ALecture(valeur);
    } catch (const EConvertError &) {
      if (ARefus) ARefus(ANom, valeur);
      return ADefaut;
    }
  };
  const struct {
    const QString &attribut;
    TypeOptionSvcMaj option;
  } options[] = {{MajAutomatique, osmMajAutomatique},
                 {MajHeureFixe, osmMajHeureFixe},
                 {MajDerniereVersion, osmDerniereVersion}};
  // Each option falls back on its own presence in the default set, not on the whole set.
  for (const auto &o : options)
    if (lire(o.attribut, LireBooleen, ADefauts && ADefauts->Options.Contains(o.option)))
      lus.Options.Include(o.option);
  // The default is made an int64_t because both returns of the lambda must have the same type. It
  // is taken as given, without a check against the bounds.
  lus.HeureMaj = static_cast<int32_t>(lire(
      HeureMaj,
      [&](const QString &AValeur) {
        // With defaults the bounds are 0 to 1439, the minutes of a day. Without them the whole
        // int32_t range is passed, which leaves an hour such as 2000 to the caller to judge.
        return ADefauts ? LireEntier(AValeur, 0, DerniereMinute)
                        : LireEntier(AValeur, std::numeric_limits<int32_t>::min(),
                                     std::numeric_limits<int32_t>::max());
      },
      int64_t(ADefauts ? ADefauts->HeureMaj : 0)));
  lus.MajDemarrage = lire(MajDemarrage, LireBooleen, ADefauts && ADefauts->MajDemarrage);
  AParametres = lus;
}

}  // namespace

bool LireParamClientSvcMaj(const TDomNode &ARacine, TypeParamClientSvcMajV1 &AParametres) {
  const TDomNode e = Element(ARacine);
  // No element is not a damaged one: AParametres stays untouched and nothing is raised.
  if (e.EstNul()) return false;
  LireAttributs([&](const QString &ANom) { return e.GetAttribute(ANom); }, AParametres);
  return true;
}

void LireParamClientSvcMaj(const TAttributsXml &AAttributs, TypeParamClientSvcMajV1 &AParametres) {
  // The attributes are already those of the element, so there is no search and no result to report
  // its absence.
  LireAttributs([&](const QString &ANom) { return ValeurAttribut(AAttributs, ANom); }, AParametres);
}

bool LireParamClientSvcMaj(const TDomNode &ARacine, TypeParamClientSvcMajV1 &AParametres,
                           const TypeParamClientSvcMajV1 &ADefauts,
                           const TRefusParamClientSvcMaj &ARefus) {
  const TDomNode e = Element(ARacine);
  // Here too the defaults are not applied: they stand in for damaged attributes, not for a missing
  // element, and ARefus is not called. The caller must act on false.
  if (e.EstNul()) return false;
  LireAttributs([&](const QString &ANom) { return e.GetAttribute(ANom); }, AParametres, &ADefauts,
                ARefus);
  return true;
}

void LireParamClientSvcMaj(const TAttributsXml &AAttributs, TypeParamClientSvcMajV1 &AParametres,
                           const TypeParamClientSvcMajV1 &ADefauts,
                           const TRefusParamClientSvcMaj &ARefus) {
  LireAttributs([&](const QString &ANom) { return ValeurAttribut(AAttributs, ANom); }, AParametres,
                &ADefauts, ARefus);
}

void EcrireParamClientSvcMaj(TDomNode ARacine, const TypeParamClientSvcMajV1 &AParametres) {
  // An element already there is reused, so saving again does not add a second one that the search
  // would never reach.
  TDomNode e = Element(ARacine);
  if (e.EstNul())
    e = ARacine.AppendChild(ARacine.OwnerDocument().CreateElement(NomElementParamClientSvcMaj));
  e.SetAttribute(MajAutomatique, TexteBooleen(AParametres.Options.Contains(osmMajAutomatique)));
  e.SetAttribute(MajHeureFixe, TexteBooleen(AParametres.Options.Contains(osmMajHeureFixe)));
  e.SetAttribute(MajDerniereVersion,
                 TexteBooleen(AParametres.Options.Contains(osmDerniereVersion)));
  e.SetAttribute(HeureMaj, QString::number(AParametres.HeureMaj));
  e.SetAttribute(MajDemarrage, TexteBooleen(AParametres.MajDemarrage));
}

TypeOptionsEffectivesSvcMaj OptionsEffectivesSvcMaj(const TypeParamClientSvcMajV1 &AParametres) {
  // Without the automatic option the others have no effect: a fixed hour of 150 with
  // osmMajHeureFixe alone gives the empty result. AParametres is not changed, so the stored
  // choices come back once the option is set again.
  if (!AParametres.Options.Contains(osmMajAutomatique)) return {};
  return {AParametres.Options, AParametres.HeureMaj};
}
