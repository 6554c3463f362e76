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

}  // namespace

bool LireParamClientSvcMaj(const TDomNode &ARacine, TypeParamClientSvcMajV1 &AParametres) {
  const TDomNode e = Element(ARacine);
  if (e.EstNul()) return false;
  TypeParamClientSvcMajV1 lus;
  const struct {
    const QString &attribut;
    TypeOptionSvcMaj option;
  } options[] = {{MajAutomatique, osmMajAutomatique},
                 {MajHeureFixe, osmMajHeureFixe},
                 {MajDerniereVersion, osmDerniereVersion}};
  for (const auto &o : options)
    if (LireBooleen(e.GetAttribute(o.attribut))) lus.Options.Include(o.option);
  lus.HeureMaj =
      static_cast<int32_t>(LireEntier(e.GetAttribute(HeureMaj), std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max()));
  lus.MajDemarrage = LireBooleen(e.GetAttribute(MajDemarrage));
  AParametres = lus;
  return true;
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
