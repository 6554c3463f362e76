#include "updateclient/parametres/ParamClientSvcMajXml.h"

#include <limits>

#include "core/donnees/SauvegardeurXML.h"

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
  for (const TDomNode &n : ARacine.ChildNodes())
    if (n.NodeType() == TTypeNoeudDom::Element && n.NodeName() == NomElementParamClientSvcMaj)
      return n;
  return {};
}

// AAttribut(name) gives an attribute's value, empty when absent.
template <class F>
void LireAttributs(const F &AAttribut, TypeParamClientSvcMajV1 &AParametres) {
  TypeParamClientSvcMajV1 lus;
  const struct {
    const QString &attribut;
    TypeOptionSvcMaj option;
  } options[] = {{MajAutomatique, osmMajAutomatique},
                 {MajHeureFixe, osmMajHeureFixe},
                 {MajDerniereVersion, osmDerniereVersion}};
  for (const auto &o : options)
    if (LireBooleen(AAttribut(o.attribut))) lus.Options.Include(o.option);
  lus.HeureMaj =
      static_cast<int32_t>(LireEntier(AAttribut(HeureMaj), std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max()));
  lus.MajDemarrage = LireBooleen(AAttribut(MajDemarrage));
  AParametres = lus;
}

}  // namespace

bool LireParamClientSvcMaj(const TDomNode &ARacine, TypeParamClientSvcMajV1 &AParametres) {
  const TDomNode e = Element(ARacine);
  if (e.EstNul()) return false;
  LireAttributs([&](const QString &ANom) { return e.GetAttribute(ANom); }, AParametres);
  return true;
}

void LireParamClientSvcMaj(const TAttributsXml &AAttributs, TypeParamClientSvcMajV1 &AParametres) {
  LireAttributs([&](const QString &ANom) { return ValeurAttribut(AAttributs, ANom); }, AParametres);
}

void EcrireParamClientSvcMaj(TDomNode ARacine, const TypeParamClientSvcMajV1 &AParametres) {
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
  if (!AParametres.Options.Contains(osmMajAutomatique)) return {};
  return {AParametres.Options, AParametres.HeureMaj};
}
