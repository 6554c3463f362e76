/*
 * Builds the about box entirely in its constructor and supplies the legal notices behind its link.
 * A picture goes on top, with three labels at fixed positions below it. A picture that fails to
 * load or an absent information service leaves a gap instead of stopping the form. The notices
 * come from one static table, turned into text again at each click, so an entry added to the table
 * appears without a change to the form.
 */
#include "launcher/Fiche_APropos_Qo.h"

#include <memory>

#include "controls/QvLabel.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_InformationApplication.h"
#include "platform/base/Exceptions.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImageControle.h"
#include "platform/vcl/Images.h"
#include "platform/vcl/Picture.h"

// The table is built on the first call and lives until the process exits, so a caller may keep the
// reference. Its order is the order shown.
const std::vector<TMentionLegale> &MentionsLegales() {
  // What the executable links (checked against the build's libraries) and the fonts it embeds.
  static const std::vector<TMentionLegale> mentions = {
      {QStringLiteral("Qt 6"), QStringLiteral("(GNU Lesser General Public License, version 3)"),
       QStringLiteral("https://www.qt.io/licensing/open-source-lgpl-obligations")},
      {QStringLiteral("OpenSSL 3"), QStringLiteral("(Apache License, Version 2.0)"),
       QStringLiteral("https://www.openssl.org/source/license.html")},
      {QStringLiteral("libcurl"), QStringLiteral("(curl license)"),
       QStringLiteral("https://curl.se/docs/copyright.html")},
      {QStringLiteral("libxml2"), QStringLiteral("(MIT license)"),
       QStringLiteral("https://gitlab.gnome.org/GNOME/libxml2")},
      {QStringLiteral("ICU"), QStringLiteral("(Unicode license)"),
       QStringLiteral("https://github.com/unicode-org/icu/blob/main/LICENSE")},
      {QStringLiteral("Duktape"), QStringLiteral("(MIT license)"),
       QStringLiteral("https://duktape.org/")},
      {QStringLiteral("NSS"), QStringLiteral("(Mozilla Public License v 2.0)"),
       QStringLiteral("https://www.mozilla.org/MPL/2.0/")},
      {QStringLiteral("zlib"), QStringLiteral("(zlib license)"),
       QStringLiteral("https://zlib.net/zlib_license.html")},
      {QStringLiteral("nlohmann::json"), QStringLiteral("(MIT license)"),
       QStringLiteral("https://github.com/nlohmann/json")},
      {QStringLiteral("Font Awesome 4.7 (in the Glyvon font)"),
       QStringLiteral("(SIL Openfontlicense1.1)"), QStringLiteral("https://scripts.sil.org/OFL")},
      {QStringLiteral("Liberation fonts"), QStringLiteral("(SIL Openfontlicense1.1)"),
       QStringLiteral("https://github.com/liberationfonts/liberation-fonts")},
  };
  return mentions;
}

// Joins each entry's name, licence and link with single spaces; the zlib entry starts "zlib (zlib
// license)". Every entry ends with a line break, the last one included.
QString TFicheAProposQo::TexteMentionsLegales() {
  QString texte;
  for (const TMentionLegale &m : MentionsLegales())
    texte +=
        m.Nom + QLatin1Char(' ') + m.Licence + QStringLiteral(" ") + m.Lien + QLatin1Char('\n');
  return texte;
}

TFicheAProposQo::TFicheAProposQo(TComponent *AOwner) : TQvSkinForm(AOwner) {
  SetCaption(QStringLiteral("A propos"));
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(260);
  ImageProduit = new TImage(this);
  ImageProduit->SetParent(this);
  ImageProduit->SetAlign(alTop);
  ImageProduit->SetHeight(120);
  ImageProduit->SetCenter(true);
  // Only failures raised as Exception are absorbed here: the picture is hidden and construction
  // goes on. The labels have fixed tops, so they don't move up into the free space.
  try {
    auto image = std::make_unique<TJPEGImage>();
    image->LoadFromResourceName(QStringLiteral("Qo_AproposHebergement"));
    ImageProduit->GetPicture()->SetGraphic(std::move(image));
  } catch (const Exception &) {
    ImageProduit->SetVisible(false);
  }
  ComPtr<IInformationApplication> information;
  // The lookup's result is dropped because the pointer itself is tested below; without a registry
  // it stays null and the name line is empty.
  if (TSingletonDictionnaireExtensions::Existe())
    (void)TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(information);
  // Each label is owned by the form, so nothing here deletes it. It spans 10 to 410 of the 420
  // client width, leaving equal margins.
  const auto ligne = [this](const QString &ATexte, int ATop) {
    auto *l = new TQvLabel(this);
    l->SetParent(this);
    l->SetCaption(ATexte);
    l->SetBounds(10, ATop, 400, 20);
    return l;
  };
  LabelNomProduit = ligne(information ? information->GetNomVersionne(4, 0x16) : QString(), 130);
  LabelNomProduit->GetFont()->SetStyle({fsBold});
  LabelCopyright = ligne(QStringLiteral("© Velmo. Tous droits réservés."), 155);
  LabelMentionsLegales = ligne(QStringLiteral("Mentions légales"), 185);
  LabelMentionsLegales->GetFont()->SetColor(clBlue);
  LabelMentionsLegales->GetFont()->SetStyle({fsUnderline});
  // The handler captures nothing: the text comes from a static method, so it needs no pointer to
  // the form.
  LabelMentionsLegales->OnClick = [](TComponent *) {
    Application->MessageBox(TexteMentionsLegales(), QStringLiteral("Mentions légales"), 0);
  };
}
