// The subject and the HTML body of a support letter, as the maker's support reads them.
#include "core/donnees/FragmentSgml.h"
#include "core/systeme/I_InformationApplication.h"
#include "core/texte/Encodage.h"
#include "html/EntiteHtml.h"
#include "mail/assistance/CourrierAssistance.h"
#include "mail/html/CourrierHtml.h"

RESOURCESTRING(CourrierAssistance_RS_Client, u"Client");
RESOURCESTRING(CourrierAssistance_RS_SAV, u"SAV");
RESOURCESTRING(CourrierAssistance_RS_Contact, u"Contact :");
RESOURCESTRING(CourrierAssistance_RS_ReferenceClient, u"Référence client :");
RESOURCESTRING(CourrierAssistance_RS_Heberge, u"Hébergé");
RESOURCESTRING(CourrierAssistance_RS_Rne, u"RNE :");
RESOURCESTRING(CourrierAssistance_RS_Etablissement, u"Établissement :");
RESOURCESTRING(CourrierAssistance_RS_Expediteur, u"Expéditeur :");
RESOURCESTRING(CourrierAssistance_RS_Ligne, u"Ligne");
RESOURCESTRING(CourrierAssistance_RS_Directe, u"directe");
RESOURCESTRING(CourrierAssistance_RS_Standard, u"standard");
RESOURCESTRING(CourrierAssistance_RS_Portable, u"Portable :");
RESOURCESTRING(CourrierAssistance_RS_ConnecteServeur, u"connecté à un serveur");
RESOURCESTRING(CourrierAssistance_RS_VersionBase, u"Version de la base :");
RESOURCESTRING(CourrierAssistance_RS_VersionLogiciel, u"Version du logiciel :");
RESOURCESTRING(CourrierAssistance_RS_DescriptionProbleme, u"Description du problème :");

namespace {
const QString Crlf = QStringLiteral("\r\n");
// The longest line the mail may carry.
constexpr int LargeurLigneCourrier = 998;

// ALibelle goes into the cell as it stands while AValeur is escaped, so a label must already be
// valid HTML and typed data belongs in the value. The callers build their labels from the resource
// strings alone.
QString Ligne(const QString &ALibelle, const QString &AValeur) {
  return QStringLiteral("   <tr>") + Crlf + QStringLiteral("      <td>") + ALibelle +
         QStringLiteral("</td>") + Crlf + QStringLiteral("      <td><b>") +
         EchapperSgml(AValeur, false) + QStringLiteral("</b></td>") + Crlf +
         QStringLiteral("   </tr>") + Crlf;
}

// The product as the user knows it: its name, unless that is only its internal code name (a
// product without a display name of its own), then the running application's name.
QString NomProduitAffiche(IInformationApplication &AInformation) {
  // A product name equal to the product code is passed over. If the application has no name
  // either, the product name is returned after all, so the result can still be the code, or empty
  // when every name is empty.
  const QString produit = AInformation.GetNomProduit();
  if (!produit.isEmpty() && produit != AInformation.GetCodeProduit()) return produit;
  const QString application = AInformation.GetNomApplication();
  return application.isEmpty() ? produit : application;
}

// The prefix is shown only beside a number: a prefix stored without a number is left out, and a
// number without a prefix is shown alone.
QString TexteTelephone(const TypeTelephone &ATelephone) {
  if (!ATelephone.GetIndicatif().isEmpty() && !ATelephone.GetNumero().isEmpty())
    return ATelephone.IndicatifFormate() + u' ' + ATelephone.NumeroFormate();
  return ATelephone.NumeroFormate();
}
}  // namespace

// Builds the subject from parts joined by " - ", for example "Produit - Client : 1234 - SAV -
// Objet". A filled TypeDeVersion takes the place of the customer number, and a blank FObjetDemande
// adds nothing after "SAV". CorpsHtml uses the same text to open the page, so a change here shows
// in both places.
QString TCourrierAssistance::Sujet() const {
  QString sujet = NomProduitAffiche(*FInformationApplication);
  // Without a customer number there is no reference to give: "Client : " alone says nothing.
  if (!FInformationClient.TypeDeVersion.isEmpty())
    sujet += QStringLiteral(" - ") + FInformationClient.TypeDeVersion;
  else if (!FInformationClient.NumeroClient.trimmed().isEmpty())
    sujet += QStringLiteral(" - ") + LoadResString(CourrierAssistance_RS_Client) +
             QStringLiteral(" : ") + FInformationClient.NumeroClient;
  sujet += QStringLiteral(" - ") + LoadResString(CourrierAssistance_RS_SAV);
  if (!FObjetDemande.trimmed().isEmpty()) sujet += QStringLiteral(" - ") + FObjetDemande;
  return sujet;
}

// Assembles the page from top to bottom: contact, customer table, application heading, versions,
// then the description. Each table is opened and closed here, because Ligne yields only a row.
QString TCourrierAssistance::CorpsHtml() {
  QString corps = TCourrierHtml::DebutHTML(Sujet());
  if (!FNomContact.isEmpty())
    corps += QStringLiteral("<table>") + Crlf +
             Ligne(LoadResString(CourrierAssistance_RS_Contact), FNomContact) +
             QStringLiteral("</table>") + Crlf + QStringLiteral("<br>") + Crlf;

  corps += QStringLiteral("<table>") + Crlf;
  // TypeDeVersion wins over the customer number, as in Sujet, but here the row is written even
  // when both are empty. A hosted customer 1234 reads "1234 (Hébergé)".
  QString reference = FInformationClient.TypeDeVersion.isEmpty() ? FInformationClient.NumeroClient
                                                                 : FInformationClient.TypeDeVersion;
  if (FInformationClient.VersionHebergee)
    reference += QStringLiteral(" (") + LoadResString(CourrierAssistance_RS_Heberge) + u')';
  corps += Ligne(LoadResString(CourrierAssistance_RS_ReferenceClient), reference);
  if (!FRneEtablissement.trimmed().isEmpty())
    corps += Ligne(LoadResString(CourrierAssistance_RS_Rne), FRneEtablissement);
  if (!FNomEtablissement.trimmed().isEmpty())
    corps += Ligne(LoadResString(CourrierAssistance_RS_Etablissement), FNomEtablissement);
  corps += Ligne(LoadResString(CourrierAssistance_RS_Expediteur), FNomExpediteur);
  // The label is put together from three pieces, giving "Ligne directe :" or "Ligne standard :"
  // according to FTelephoneDirect. This row and the mobile one appear even without a number.
  corps += Ligne(LoadResString(CourrierAssistance_RS_Ligne) + u' ' +
                     LoadResString(FTelephoneDirect ? CourrierAssistance_RS_Directe
                                                    : CourrierAssistance_RS_Standard) +
                     QStringLiteral(" :"),
                 TexteTelephone(FTelephone));
  corps += Ligne(LoadResString(CourrierAssistance_RS_Portable), TexteTelephone(FPortable));
  corps += QStringLiteral("</table>") + Crlf + QStringLiteral("<br><br>") + Crlf;

  QString entete = LigneEntete();
  // An empty server name, which is what TCourrierAssistance::NomServeurConnecte returns, leaves
  // the heading without its parenthesis. The name is added before the escaping below, so that both
  // parts are escaped once, together.
  const QString serveur = NomServeurConnecte();
  if (!serveur.trimmed().isEmpty())
    entete += QStringLiteral(" ( ") + LoadResString(CourrierAssistance_RS_ConnecteServeur) + u' ' +
              serveur + QStringLiteral(" )");
  corps +=
      QStringLiteral("<p><b>") + EchapperSgml(entete, false) + QStringLiteral("</b></p>") + Crlf;

  corps += QStringLiteral("<table>") + Crlf;
  // The flag alone is not enough: the database version is given only when a zip file name is set
  // too. Init clears both, so the row is absent until they are filled again.
  if (FAvecVersionBase && !FNomFichierZip.isEmpty())
    corps += Ligne(LoadResString(CourrierAssistance_RS_VersionBase), VersionBaseEnChaine());
  corps += Ligne(LoadResString(CourrierAssistance_RS_VersionLogiciel), VersionLogicielEnChaine());
  corps += QStringLiteral("</table>") + Crlf + QStringLiteral("<br><br>") + Crlf;

  corps += QStringLiteral("<p>") + LoadResString(CourrierAssistance_RS_DescriptionProbleme) +
           QStringLiteral("</p>") + Crlf;

  // The description as its list's text: every line ended by CR LF.
  QString texte;
  // The last line gets its ending too: "a" and "b" become "a", CR LF, "b", CR LF, so the finished
  // paragraph ends with a <br>.
  for (const QString &ligne : FDescription) texte += ligne + Crlf;
  // An entry of the list may itself hold a lone LF or CR. Without this step the replacement by
  // <br> below, which looks for CR LF only, would miss it.
  texte = NormaliserFinsDeLigne(texte, TTextLineBreakStyle::tlbsCRLF);
  // Escaping comes first, then the characters outside ASCII are encoded. The other way round, the
  // ampersand of each new entity would be escaped in its turn and the reader would see the
  // entity's code instead of the letter.
  texte = EncoderCaracteresHorsEncodage(EchapperSgml(texte, false), TEncoding::ASCII(),
                                        GetEntitesHtml());
  // The tags are added after the escaping, which would otherwise turn them into visible text.
  // Keeping CR LF behind each <br> also leaves a real line end in the source for each line of the
  // description.
  texte.replace(Crlf, QStringLiteral("<br>") + Crlf);
  // A paragraph typed without a line break can be of any length, whereas mail allows 998
  // characters before CR LF. The cut comes last because entities and tags lengthen the text: a
  // line that fitted before them may no longer fit.
  corps += CouperLignes(QStringLiteral("<p><b>") + texte + QStringLiteral("</b></p>"), Crlf,
                        LargeurLigneCourrier) +
           Crlf;
  corps += TCourrierHtml::FinHTML();
  return corps;
}
