/*
 * Holds the table of outside components and shows it as a modal list of clickable names and
 * licences. Preparer picks the rows of a filter and clones two hidden model labels for each;
 * Disposer measures the texts, places the clones and sizes the form, and DoShow runs it at each
 * showing. A row's index in the table ties everything together: it gives the row's bit in FMasque
 * and the Tag by which the click handlers find the link again.
 */
#include "launcher/fiches/Fiche_MentionsLegales.h"

#include <algorithm>
#include <memory>

#include "controls/boutons/QvLabel.h"
#include "core/parametres/UtilitairesSysteme.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/standards/Cadres.h"

namespace {
// The literals are UTF-8 bytes, accents included ("Mentions légales"), so they are decoded
// explicitly.
QString S(const char *ATexte) {
  return QString::fromUtf8(ATexte);
}

// An empty link does nothing; the result of the launch is not reported to the caller.
void OuvrirLien(const QString &ALien) {
  if (!ALien.isEmpty())
    LancerProcessusExterne(ALien, QString(), QString(), nullptr, 0, false, 1, false,
                           QStringLiteral("open"));
}
}  // namespace

// Built at the first call and kept until the program ends, so references to its rows stay valid.
const std::vector<TComposantTiers> &ComposantsTiers() {
  // The order matters. Filter 1 takes the first seven rows, Qt to acl, so a row inserted among
  // them pushes acl out of that filter. FMasque has 32 bits and leaves bit 0 unused, which limits
  // the table to 31 rows. An empty Lien makes the name plain text, and an empty library list means
  // the row names no shared object.
  static const std::vector<TComposantTiers> composants = {
      {S("Qt"),
       S("https://www.qt.io/"),
       S("(GNU Lesser General Public License, version 3)"),
       S("https://www.gnu.org/licenses/lgpl-3.0.html"),
       {S("libQt6Core"), S("libQt6Gui"), S("libQt6Widgets"), S("libQt6DBus"), S("libQt6Network")}},
      {S("OpenSSL"),
       S("https://www.openssl.org/"),
       S("(Apache License, Version 2.0)"),
       S("https://www.apache.org/licenses/LICENSE-2.0"),
       {S("libssl"), S("libcrypto")}},
      {S("libcurl"),
       S("https://curl.se/libcurl/"),
       S("(curl license)"),
       S("https://curl.se/docs/copyright.html"),
       {S("libcurl")}},
      {S("libxml2"),
       S("https://gitlab.gnome.org/GNOME/libxml2"),
       S("(MIT license)"),
       S("https://gitlab.gnome.org/GNOME/libxml2/-/blob/master/Copyright"),
       {S("libxml2")}},
      {S("ICU"),
       S("https://icu.unicode.org/"),
       S("(Unicode license)"),
       S("https://www.unicode.org/license.txt"),
       {S("libicuuc"), S("libicui18n"), S("libicudata")}},
      {S("Hunspell"),
       S("https://hunspell.github.io/"),
       S("(Mozilla Public License 1.1, GNU General Public License 2.0, GNU Lesser General Public "
         "License 2.1)"),
       S("https://github.com/hunspell/hunspell/blob/master/COPYING.MPL"),
       {S("libhunspell-1.7")}},
      {S("acl"),
       S("https://savannah.nongnu.org/projects/acl"),
       S("(GNU Lesser General Public License, version 2.1)"),
       S("https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html"),
       {S("libacl")}},
      {S("Duktape"),
       S("https://duktape.org/"),
       S("(MIT license)"),
       S("https://github.com/svaarala/duktape/blob/master/LICENSE.txt"),
       {}},
      {S("NSS"),
       S("https://firefox-source-docs.mozilla.org/security/nss/"),
       S("(Mozilla Public License v 2.0)"),
       S("https://www.mozilla.org/MPL/2.0/"),
       {S("libnss3"), S("libnssutil3"), S("libsmime3"), S("libssl3"), S("libnspr4"), S("libplc4"),
        S("libplds4")}},
      {S("zlib"),
       S("https://zlib.net/"),
       S("(zlib license)"),
       S("https://zlib.net/zlib_license.html"),
       {S("libz")}},
      {S("libjpeg"),
       S("https://libjpeg-turbo.org/"),
       S("(IJG license, Modified BSD License)"),
       S("https://github.com/libjpeg-turbo/libjpeg-turbo/blob/main/LICENSE.md"),
       {S("libjpeg")}},
      {S("GLib"),
       S("https://gitlab.gnome.org/GNOME/glib"),
       S("(GNU Lesser General Public License, version 2.1)"),
       S("https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html"),
       {S("libglib-2.0"), S("libgobject-2.0"), S("libgio-2.0")}},
      {S("systemd"),
       S("https://systemd.io/"),
       S("(GNU Lesser General Public License, version 2.1)"),
       S("https://www.gnu.org/licenses/old-licenses/lgpl-2.1.html"),
       {S("libsystemd")}},
      {S("libglvnd"),
       S("https://gitlab.freedesktop.org/glvnd/libglvnd"),
       S("(MIT license)"),
       S("https://gitlab.freedesktop.org/glvnd/libglvnd/-/blob/master/README.md"),
       {S("libGLX"), S("libOpenGL"), S("libEGL"), S("libGLdispatch")}},
      {S("libpsl"),
       S("https://github.com/rockdaboot/libpsl"),
       S("(MIT license)"),
       S("https://github.com/rockdaboot/libpsl/blob/master/LICENSE"),
       {S("libpsl")}},
      {S("nlohmann::json"),
       S("https://github.com/nlohmann/json"),
       S("(MIT license)"),
       S("https://github.com/nlohmann/json/blob/develop/LICENSE.MIT"),
       {}},
      {S("Glyvon"),
       QString(),
       S("(SIL Openfontlicense1.1)"),
       S("https://openfontlicense.org/"),
       {}},
      {S("Font Awesome 4.7"),
       S("https://fontawesome.com/v4/"),
       S("(SIL Openfontlicense1.1)"),
       S("https://openfontlicense.org/"),
       {}},
      {S("Material Design Icons"),
       S("https://materialdesignicons.com/"),
       S("(SIL Openfontlicense1.1, Creative Commons Attribution 4.0)"),
       S("https://creativecommons.org/licenses/by/4.0/"),
       {}},
      {S("Liberation fonts"),
       S("https://github.com/liberationfonts/liberation-fonts"),
       S("(SIL Openfontlicense1.1)"),
       S("https://openfontlicense.org/"),
       {}},
  };
  return composants;
}

// Creates the fixed controls and the two model labels. The models' font, position and click
// handlers serve the clones later; the final sizes come from Disposer.
TFicheMentionsLegales::TFicheMentionsLegales(TComponent *AOwner) : TQvSkinForm(AOwner) {
  SetCaption(S("Mentions légales"));
  SetPosition(poMainFormCenter);
  LabelExplication = new TQvLabel(this);
  LabelExplication->SetParent(this);
  LabelExplication->SetWordWrap(true);
  LabelExplication->SetBounds(10, 10, 400, 20);
  LabelModele = new TQvLabel(this);
  LabelModele->SetParent(this);
  LabelModele->SetBounds(20, 40, 100, 16);
  LabelModele->GetFont()->SetColor(clBlue);
  LabelModele->GetFont()->SetStyle({fsBold, fsUnderline});
  // Cloner copies this handler to the clones, so the row is read from the sender's Tag and not
  // captured. A negative tag turns into a huge size_t and fails the bounds test too.
  LabelModele->OnClick = [this](TComponent *AEmetteur) {
    const auto tag = static_cast<size_t>(static_cast<TQvLabel *>(AEmetteur)->GetTag());
    if (tag < ComposantsTiers().size()) OuvrirLien(ComposantsTiers()[tag].Lien);
  };
  LabelInfoModele = new TQvLabel(this);
  LabelInfoModele->SetParent(this);
  LabelInfoModele->SetBounds(130, 40, 100, 16);
  LabelInfoModele->GetFont()->SetColor(clBlue);
  // Same lookup by Tag as for the name, but it opens the licence's link.
  LabelInfoModele->OnClick = [this](TComponent *AEmetteur) {
    const auto tag = static_cast<size_t>(static_cast<TQvLabel *>(AEmetteur)->GetTag());
    if (tag < ComposantsTiers().size()) OuvrirLien(ComposantsTiers()[tag].LienLicence);
  };
  PanelFermer = new TPanel(this);
  PanelFermer->SetParent(this);
  PanelFermer->SetAlign(alBottom);
  PanelFermer->SetHeight(41);
  BtnFermer = new TButton(this);
  BtnFermer->SetParent(PanelFermer);
  BtnFermer->SetCaption(S("&Fermer"));
  BtnFermer->SetCancel(true);
  BtnFermer->SetModalResult(mrCancel);
  // The left edge is provisional: Disposer moves the button to the right once the form's width is
  // known.
  BtnFermer->SetBounds(0, 9, 75, 23);
}

// Makes one label of a row in the model's style. The clone has the model's owner and parent, so
// the form frees it at the latest when it is destroyed. ATag must be the row's index in
// ComposantsTiers, not its position in FCredits.
TQvLabel *TFicheMentionsLegales::Cloner(TQvLabel *AModele, const QString &ATexte,
                                        const QString &ALien, int ATag) {
  auto *l = new TQvLabel(AModele->GetOwner());
  l->SetParent(AModele->GetParent());
  l->GetFont()->Assign(*AModele->GetFont());
  l->SetAlignment(AModele->GetAlignment());
  // Disposer sets the bounds from the measured text, so the label must not resize itself.
  l->SetAutoSize(false);
  l->SetAnchors({akLeft, akTop});
  l->SetParentFont(false);
  l->GetMargins().SetLeft(0);
  l->GetMargins().SetRight(0);
  l->SetTag(ATag);
  l->SetCaption(ATexte);
  // Only a label with a link gets the handler and the hand cursor. Without one, as for the name
  // "Glyvon", the link colour and styles copied from the model are taken off again.
  if (!ALien.isEmpty()) {
    l->OnClick = AModele->OnClick;
    l->SetCursor(crHandPoint);
  } else {
    l->GetFont()->SetColor(clBlack);
    l->GetFont()->SetStyle({});
  }
  return l;
}

// May be called again: the previous rows are destroyed and rebuilt. It only creates the labels;
// their places come from Disposer.
void TFicheMentionsLegales::Preparer(Byte AFiltre, const QString &ANomProduit) {
  FPrepare = true;
  FNomProduit = ANomProduit;
  LabelModele->SetVisible(false);
  LabelInfoModele->SetVisible(false);
  // FCredits holds bare pointers, so the labels are deleted before clear forgets them.
  for (TypeCredit &c : FCredits) {
    delete c.FLabel;
    delete c.FLabelInfo;
  }
  FCredits.clear();
  const int nombre = static_cast<int>(ComposantsTiers().size());
  // Row n has bit n + 1. With 20 rows, "every row" gives ((1 << 20) - 1) << 1 = 0x1FFFFE, bits 1
  // to 20; filter 1 gives 127 << 1 = 0xFE, rows 0 to 6. A filter above 3 leaves the mask at zero
  // and the list empty.
  if (AFiltre == 0 || AFiltre == 2 || AFiltre == 3)
    FMasque = ((1u << nombre) - 1) << 1;
  else if (AFiltre == 1)
    FMasque = ((1u << 7) - 1) << 1;
  else
    FMasque = 0;
  for (int n = 0; n < nombre; ++n) {
    if (!(FMasque & (1u << (n + 1)))) continue;
    const TComposantTiers &composant = ComposantsTiers()[n];
    TypeCredit c;
    c.StrLabel = composant.Nom;
    c.StrLabelLien = composant.Lien;
    c.StrInfo = composant.Licence;
    c.StrInfoLien = composant.LienLicence;
    c.FLabel = Cloner(LabelModele, c.StrLabel, c.StrLabelLien, n);
    c.FLabelInfo = Cloner(LabelInfoModele, c.StrInfo, c.StrInfoLien, n);
    FCredits.push_back(c);
  }
}

// Lays the lines out from scratch, starting at the model label's top, so it can run again after a
// DPI change or a new Preparer.
void TFicheMentionsLegales::Disposer() {
  if (!FPrepare) Preparer(0, QString());
  QString explication;
  if (FNomProduit.isEmpty())
    explication = S("Velmo utilise le composant suivant dans ses applications :");
  else if (FCredits.size() == 1)
    explication = S("Dans %1, Velmo utilise le composant suivant :").arg(FNomProduit);
  else
    explication = S("Dans %1, Velmo utilise les composants suivants :").arg(FNomProduit);
  LabelExplication->SetCaption(explication);
  // The gaps are 96-DPI pixels and the texts are measured as they are drawn: the form may be at
  // its monitor's DPI by now (the labels' positions and fonts already are).
  const int ppi = GetCurrentPPI();
  // At 144 DPI, for example, a gap of 4 becomes 6.
  const auto echelle = [ppi](int AValeur) { return MulDiv(AValeur, ppi, USER_DEFAULT_SCREEN_DPI); };
  const int ecart = echelle(4);
  // Gives the label the size of its text and widens ATaille to the label's right and bottom edges
  // plus the gap; ATaille never shrinks, so it ends as the extent of all the labels placed with
  // it.
  const auto placer = [ppi, ecart](TQvLabel *ALabel, int AGauche, int AHaut, TSize &ATaille) {
    const TSize mesure = MesurerTexte(ALabel->GetFont(), ALabel->GetCaption(), ppi);
    ALabel->SetBounds(AGauche, AHaut, mesure.cx, mesure.cy);
    ATaille.cx = std::max<int>(ATaille.cx, ALabel->GetLeft() + ALabel->GetWidth() + ecart);
    ATaille.cy = std::max<int>(ATaille.cy, ALabel->GetTop() + ALabel->GetHeight() + ecart);
  };
  TSize taille{0, 0}, credits{0, 0};
  placer(LabelExplication, LabelExplication->GetLeft(), LabelExplication->GetTop(), taille);
  int haut = LabelModele->GetTop();
  // Lines are first placed from left edge 0. At 96 DPI, a name 50 wide and 16 high at top 40 puts
  // its licence at 54 and the next line at 60.
  for (TypeCredit &c : FCredits) {
    placer(c.FLabel, 0, haut, credits);
    placer(c.FLabelInfo, c.FLabel->GetLeft() + c.FLabel->GetWidth() + ecart, haut, credits);
    haut = c.FLabel->GetTop() + c.FLabel->GetHeight() + ecart;
  }
  for (TypeCredit &c : FCredits) {
    // The lines start at the model's left edge.
    c.FLabel->SetLeft(c.FLabel->GetLeft() + LabelModele->GetLeft());
    c.FLabelInfo->SetLeft(c.FLabelInfo->GetLeft() + LabelModele->GetLeft());
  }
  // The extent was measured before the lines moved right, so the same shift is added here. The
  // height also reserves the bottom panel, which lies inside the client area.
  credits.cx += LabelModele->GetLeft();
  credits.cy += PanelFermer->GetHeight() + echelle(16);
  taille.cx = std::max(taille.cx, credits.cx);
  taille.cy = std::max(taille.cy, credits.cy);
  SetClientWidth(taille.cx + echelle(20));
  SetClientHeight(taille.cy + echelle(5));
  // Must follow SetClientWidth: the bottom-aligned panel takes its width from the form.
  BtnFermer->SetLeft(PanelFermer->GetWidth() - BtnFermer->GetWidth() - echelle(10));
  SetBorderStyle(bsDialog);
}

// The layout waits until the showing because the DPI may have changed since Preparer, and it
// precedes the base call so that the form appears at its final size. The focus comes last, and
// only if the button can take it.
void TFicheMentionsLegales::DoShow() {
  Disposer();
  TQvSkinForm::DoShow();
  if (BtnFermer->CanFocus()) BtnFermer->SetFocus();
}

void AfficherMentionsLegales(Byte AFiltre, const QString &ANomProduit) {
  const std::unique_ptr<TFicheMentionsLegales> fiche =
      std::make_unique<TFicheMentionsLegales>(nullptr);
  // Must precede ShowModal: otherwise Disposer would prepare every row itself, without a product
  // name.
  fiche->Preparer(AFiltre, ANomProduit);
  fiche->ShowModal();
}
