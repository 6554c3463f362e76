/*
 * Builds one part of a journal as XML text from numbers alone, with neither clock nor random
 * source. The part and the position give an event number, which decides the field values, the time
 * and the status; the class comes from the part and the position directly. Each event is filled
 * before it is serialised and asked for its message, so that both show the same values.
 */
#include "tools/svcmaj/JournalSvcMaj.h"

#include "updateclient/evenements/EvenementsSvcMaj.h"

namespace simsvcmaj {

namespace {

// One event of the class at AIndice with every field filled from the event's number.
void RemplirEvenement(TEvenementSvcMaj &AEvenement, int ANumero) {
  int n = 0;
  // n is the field's rank from 1, which makes neighbouring numbers differ: event 3 gives 22 in a
  // first field and 23 in a second.
  for (const auto &a : AEvenement.Attributs()) {
    const QString nom = QString::fromUtf16(a.Nom);
    ++n;
    switch (a.Genre) {
      case TypeAttributEvenement::Chaine:
        AEvenement.SetTexte(nom, QStringLiteral("%1 %2").arg(nom).arg(ANumero));
        break;
      case TypeAttributEvenement::Entier:
      case TypeAttributEvenement::EntierNonSigne:
        AEvenement.SetNombre(nom, (ANumero * 7 + n) % 1440);
        break;
      case TypeAttributEvenement::Booleen:
        AEvenement.SetBooleen(nom, (ANumero + n) % 2 == 0);
        break;
      case TypeAttributEvenement::Enumeration:
        // The remainder keeps the value between 0 and the number of enumerators less one; the list
        // must not be empty.
        AEvenement.SetNombre(nom, ANumero % static_cast<int>(a.Enumerateurs.size()));
        break;
    }
  }
}

}  // namespace

QString PartieJournalGeneree(int APartie, int ANbParties, int ANbEvenements) {
  TDomDocument doc = TDomDocument::ChargerXml(QStringLiteral("<ROOT><EVENTS/></ROOT>"));
  TDomNode evenements = doc.DocumentElement().FirstChild();
  for (int i = 0; i < ANbEvenements; ++i) {
    // Numbers run on from part to part: with 20 events a part, position 5 of part 2 is event 45.
    const int numero = APartie * ANbEvenements + i;
    const int indice = (APartie * 11 + i) % NbEvenementsSvcMaj;
    auto e = CreerEvenementSvcMaj(indice);
    auto &objet = *dynamic_cast<TEvenementSvcMaj *>(e.get());
    RemplirEvenement(objet, numero);
    TDomNode element = doc.CreateElement(QStringLiteral("EVENT"));
    element.SetAttribute(QStringLiteral("metainfo"), objet.NomClasse());
    e->SerialiserDansXml(element);
    QString message;
    e->GetMessageEvenement(message);
    const auto enfant = [&](const QString &ANom, const QString &ATexte) {
      TDomNode c = doc.CreateElement(ANom);
      c.SetText(ATexte);
      element.AppendChild(c);
    };
    // The parts go back in time: part 0 is the current one.
    const int secondes = 86399 - (numero % 86400);
    // Event 45 of part 2 has secondes 86354, so day 26 at 23:59:14. The day stays between 1 and
    // 28, and part 28 starts again at 28.
    enfant(QStringLiteral("DATE"), QStringLiteral("2026-12-%1T%2:%3:%4")
                                       .arg(28 - APartie % 28, 2, 10, QChar(u'0'))
                                       .arg(secondes / 3600, 2, 10, QChar(u'0'))
                                       .arg(secondes / 60 % 60, 2, 10, QChar(u'0'))
                                       .arg(secondes % 60, 2, 10, QChar(u'0')));
    enfant(QStringLiteral("STATUT"), QString::number(numero % 3));
    enfant(QStringLiteral("CATEGORIE"), QStringLiteral("maj"));
    enfant(QStringLiteral("MESSAGE"), message);
    evenements.AppendChild(element);
  }
  // The marker goes under the root, beside EVENTS: of three parts, 0 and 1 carry it and 2 does
  // not.
  if (APartie + 1 < ANbParties) {
    TDomNode suivant = doc.CreateElement(QStringLiteral("JOURNALSUIVANT"));
    suivant.SetText(QStringLiteral("true"));
    doc.DocumentElement().AppendChild(suivant);
  }
  return doc.Xml();
}

}  // namespace simsvcmaj
