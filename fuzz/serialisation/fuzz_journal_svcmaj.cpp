// What the update service sends: the EVENT elements of its journal (the first byte even) and the
// errors of its requests in the peer protocol's binary form (odd).
// Property: an element gives an event or is refused with the framework's exception; an event
// read gives its message, is written and reads back equal. Error bytes give an object or are
// refused; an error read gives its message and crosses the binary form again with it.
#include <QBuffer>

#include "core/objets/ObjetPossede.h"
#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/GrainesGenerees.h"
#include "platform/base/Exceptions.h"
#include "platform/xml/Dom.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "updateclient/evenements/ErreursSvcMaj.h"
#include "updateclient/evenements/EvenementsSvcMaj.h"

namespace {

QByteArray Binaire(const ComPtr<IInterface> &AObjet) {
  QBuffer tampon;
  tampon.open(QIODevice::ReadWrite);
  auto *f = Creer<TBinaryFormatter>(&tampon);
  f->WriteInterface(AObjet, TFSTout::Classe());
  f->Free();
  return tampon.data();
}

ComPtr<IInterface> LireBinaire(const QByteArray &AOctets) {
  QBuffer tampon;
  tampon.setData(AOctets);
  tampon.open(QIODevice::ReadOnly);
  TObjetPossede<TBinaryFormatter> f(Creer<TBinaryFormatter>(&tampon));
  ComPtr<IInterface> lu;
  f->ReadInterface(TFSTout::Classe(), lu);
  f.Liberer();
  return lu;
}

void Evenements(const QString &ATexte) {
  TDomDocument doc;
  try {
    doc = TDomDocument::ChargerXml(ATexte);
  } catch (const Exception &) {
    return;
  }
  std::vector<TDomNode> aVoir{doc.DocumentElement()};
  for (size_t i = 0; i < aVoir.size() && i < 64; ++i) {
    for (const TDomNode &n : aVoir[i].ChildNodes())
      if (n.NodeType() == TTypeNoeudDom::Element) aVoir.push_back(n);
    ComPtr<IEvenementJournal> e;
    try {
      e = Supports<IEvenementJournal>(TFSSerialisationXml::DeserialiserDepuisXml(aVoir[i]));
    } catch (const Exception &) {
      continue;
    }
    if (!e) continue;
    QString message;
    e->GetMessageEvenement(message);
    auto *objet = dynamic_cast<TEvenementSvcMaj *>(e.get());
    fuzz::Verifier(objet != nullptr, "un élément lu donne un événement de la table");
    TDomDocument sortie = TDomDocument::ChargerXml(QStringLiteral("<EVENT/>"));
    sortie.DocumentElement().SetAttribute(QStringLiteral("metainfo"), objet->NomClasse());
    e->SerialiserDansXml(sortie.DocumentElement());
    ComPtr<IEvenementJournal> relu;
    try {
      relu = Supports<IEvenementJournal>(TFSSerialisationXml::DeserialiserDepuisXml(
          TDomDocument::ChargerXml(sortie.Xml()).DocumentElement()));
    } catch (const Exception &ex) {
      fuzz::Violation("un événement écrit se relit", ex.Message() + u' ' + sortie.Xml());
    }
    auto *objetRelu = dynamic_cast<TEvenementSvcMaj *>(relu.get());
    fuzz::Verifier(objetRelu && *objetRelu == *objet, "un événement écrit se relit égal",
                   sortie.Xml());
  }
}

void Erreur(const QByteArray &AOctets) {
  ComPtr<IResultat> r;
  try {
    r = Supports<IResultat>(LireBinaire(AOctets));
  } catch (const Exception &) {
    return;
  }
  if (!r) return;
  QString message;
  r->GetMessage(message);
  ComPtr<IResultat> relu;
  try {
    relu = Supports<IResultat>(LireBinaire(Binaire(r)));
  } catch (const Exception &ex) {
    fuzz::Violation("un résultat écrit se relit", ex.Message());
  }
  fuzz::Verifier(relu != nullptr, "un résultat écrit se relit");
  QString messageRelu;
  relu->GetMessage(messageRelu);
  fuzz::Verifier(messageRelu == message, "un résultat relu garde son message", message);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  EnregistrerErreursEtEvenementsSvcMaj();
  // One error of each kind with its fields, in the binary form, behind the odd byte.
  fuzz::EcrireGrainesSiDemande([](const QString &ADossier) {
    auto ecrire = [&](const char *ANom, TErreur *AErreur) {
      ComPtr<IResultat> r(static_cast<IResultat *>(static_cast<TResultat *>(AErreur)));
      fuzz::EcrireGraine(ADossier, QString::fromLatin1(ANom), QByteArray("1") + Binaire(r));
    };
    auto *place = Creer<TSvcMajErreurPlaceDisqueInsuffisante>(true);
    place->MoRestants = 12;
    place->Lecteur = QStringLiteral("D:");
    ecrire("place", place);
    auto *mime = Creer<TSvcMajErreurTypeMimeNonValide>(true);
    mime->TypeMime = QStringLiteral("text/html");
    mime->ContenuReponse = QStringLiteral("<html/>");
    ecrire("mime", mime);
    auto *connexion = Creer<TSvcMajErreurConnecWinHttp>(true);
    connexion->CodeErreur = 12029;
    ecrire("connexion", connexion);
    auto *version = Creer<TSvcMajErreurVersionInexistante>(true);
    version->NumeroVersion = QStringLiteral("3.2.1");
    ecrire("version", version);
    ecrire("signature", Creer<TSvcMajErreurSignature>(true));
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  if (taille == 0) return 0;
  if (donnees[0] % 2 == 0)
    Evenements(fuzz::Texte(donnees + 1, taille - 1));
  else
    Erreur(fuzz::Octets(donnees + 1, taille - 1));
  return 0;
}
