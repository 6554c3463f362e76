/*
 * Builds the list of password rules as an HTML table and shows it in the viewer.
 * AfficherContraintes passes its arguments to HtmlContraintes, which walks the rows in enumeration
 * order and asks TexteLigne for each sentence. The whole fragment is rebuilt on each call, so no
 * state of a row is kept between two checks.
 */
#include "launcher/motdepasse/ViewerContraintesMotDePasse.h"

#include "platform/base/Format.h"

using namespace Qt::StringLiterals;

RESOURCESTRING(ViewerContraintesMotDePasse_RS_Titre, u"Le mot de passe doit :");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_Taille, u"contenir au moins %d caractères");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_Chiffre, u"contenir au moins un caractère numérique");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_Lettre, u"contenir au moins une lettre");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_Special,
               u"contenir au moins un caractère spécial \r\n(ni lettre, ni chiffre)");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_MajMin, u"mélanger des minuscules et des majuscules");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_Login, u"être différent du nom et de l'identifiant");
RESOURCESTRING(ViewerContraintesMotDePasse_RS_MotDePasseDifferent,
               u"être différent du mot de passe actuel");

namespace {
QString TexteLigne(TLigneAAfficher ALigne, int ATailleMin) {
  // There is no default case, so a compiler can warn when a new row has no text here; a value
  // outside the enumeration gets an empty text. ATailleMin serves the length row only.
  switch (ALigne) {
    case TLigneAAfficher::Taille:
      return Format(ViewerContraintesMotDePasse_RS_Taille, ATailleMin);
    case TLigneAAfficher::Chiffre:
      return LoadResString(ViewerContraintesMotDePasse_RS_Chiffre);
    case TLigneAAfficher::Lettre:
      return LoadResString(ViewerContraintesMotDePasse_RS_Lettre);
    case TLigneAAfficher::Special:
      return LoadResString(ViewerContraintesMotDePasse_RS_Special);
    case TLigneAAfficher::MajMin:
      return LoadResString(ViewerContraintesMotDePasse_RS_MajMin);
    case TLigneAAfficher::Login:
      return LoadResString(ViewerContraintesMotDePasse_RS_Login);
    case TLigneAAfficher::NouveauMDP:
      return LoadResString(ViewerContraintesMotDePasse_RS_MotDePasseDifferent);
  }
  return {};
}
}  // namespace

QString HtmlContraintes(TLignesAAfficher ALignes, const TEtatsLignesContraintes &AEtats,
                        bool AAvecCoches, int ATailleMin) {
  QString html = Format(u"<div>%s</div>"_s, LoadResString(ViewerContraintesMotDePasse_RS_Titre)) +
                 u"<table>"_s;
  // The index is both the row's enumeration value and its place in AEtats, so a new row must
  // extend the enumeration and the array together, in the same order.
  for (int i = 0; i < static_cast<int>(AEtats.size()); ++i) {
    const auto ligne = static_cast<TLigneAAfficher>(i);
    if (!ALignes.Contains(ligne)) continue;
    // AEtats is read only when marks are wanted. Without them an empty 22px cell keeps the text in
    // the second column.
    if (AAvecCoches)
      html += u"<tr><td style=\"vertical-align: top;\">"_s +
              Format(u"<img style=\"margin-left: 3px; margin-right: 3px;\" resourceid=\"%s\"/>"_s,
                     AEtats[i] ? u"CocheVerte"_s : u"CocheCroixRouge"_s) +
              u"</td><td>"_s;
    else
      html += u"<tr><td style=\"width: 22px;\"></td><td>"_s;
    // The text is inserted without encoding, so a resource string holding < or & would be read as
    // markup.
    html += TexteLigne(ligne, ATailleMin) + u"</td></tr>"_s;
  }
  return html + u"</table>"_s;
}

void TViewerContraintesMDP::AfficherContraintes(TLignesAAfficher ALignes,
                                                const TEtatsLignesContraintes &AEtats,
                                                bool AAvecCoches, int ATailleMin) {
  const QString html = HtmlContraintes(ALignes, AEtats, AAvecCoches, ATailleMin);
  // The parent's width is read again on each call, so a redraw follows a resized parent; without a
  // parent the viewer's own width is the limit.
  SetDimensionsMax(GetParent() ? GetParent()->GetWidth() : GetWidth(), 65535);
  SetHTMLString(html);
}
