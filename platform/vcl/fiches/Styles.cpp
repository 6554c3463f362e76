/*
 * Keeps the loaded styles in one list, built on first use, and switches the application between
 * them. A style's text, from a file or a resource, goes through Charger, which parses it, refuses
 * a name already taken and appends the result without activating it. SetStyle then makes a style
 * active: it publishes its palette and style sheet and has the forms repaint. All of it shares the
 * state behind Styles(), which has no lock, and nothing here removes a style, so a returned handle
 * stays usable while that state lives.
 */
#include "platform/vcl/fiches/Styles.h"

#include <memory>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/base/Ressources.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
// The first entry must stay the system style, since IsSystemStyle tells it by position. Entries
// are held by pointer, so growing the vector does not move the styles that actif and the callers'
// handles point to.
struct TStyles {
  std::vector<std::unique_ptr<TCustomStyleServices>> charges;
  TCustomStyleServices *actif = nullptr;
  TSystemHooks crochets{shMenus, shDialogs, shToolTips};
  TStyles() {
    charges.push_back(std::make_unique<TCustomStyleServices>(
        QStringLiteral("Windows"), PaletteCouleursSystemeParDefaut(), QString()));
    actif = charges.front().get();
  }
};

TStyles &Styles() {
  static TStyles s;
  return s;
}

TCustomStyleServices *ChercherStyle(const QString &ANom) {
  for (const auto &s : Styles().charges)
    if (s->GetName().compare(ANom, Qt::CaseInsensitive) == 0) return s.get();
  return nullptr;
}

// Starts from the default palette and overwrites only the colours given; a missing "couleurs" or
// "feuilleDeStyle" reads as empty and is accepted. One bad colour rejects the whole style.
std::unique_ptr<TCustomStyleServices> LireStyle(const QByteArray &ATexte) {
  QJsonParseError erreur{};
  const QJsonDocument doc = QJsonDocument::fromJson(ATexte, &erreur);
  if (erreur.error != QJsonParseError::NoError || !doc.isObject())
    throw ECustomStyleException(QStringLiteral("Style non valide"));
  const QJsonObject o = doc.object();
  const QString nom = o.value("nom").toString().trimmed();
  if (nom.isEmpty()) throw ECustomStyleException(QStringLiteral("Style sans nom"));
  TPaletteCouleursSysteme palette = PaletteCouleursSystemeParDefaut();
  const QJsonObject couleurs = o.value("couleurs").toObject();
  for (auto it = couleurs.begin(); it != couleurs.end(); ++it) {
    TColor systeme = 0;
    // A value that is not a string reads as an empty one, which gives an invalid colour and is
    // refused below.
    const QColor valeur(it.value().toString());
    if (!IdentToColor(it.key(), systeme) || (systeme & clSystemColor) != clSystemColor ||
        !valeur.isValid())
      throw ECustomStyleException(QString("Couleur de style non valide : %1").arg(it.key()));
    const auto index = static_cast<size_t>(systeme & 0xFF);
    if (index >= palette.size())
      throw ECustomStyleException(QString("Couleur de style non valide : %1").arg(it.key()));
    // "#3C78D8" is stored as RGB(60, 120, 216); an alpha in the value is dropped.
    palette[index] = RGB(static_cast<uint8_t>(valeur.red()), static_cast<uint8_t>(valeur.green()),
                         static_cast<uint8_t>(valeur.blue()));
  }
  return std::make_unique<TCustomStyleServices>(nom, palette, o.value("feuilleDeStyle").toString());
}

void InvaliderArbre(TWinControl *AControle) {
  AControle->Perform(CM_SYSCOLORCHANGE);
  AControle->Invalidate();
  for (int i = 0; i < AControle->GetControlCount(); ++i)
    if (auto *w = dynamic_cast<TWinControl *>(AControle->GetControls(i))) InvaliderArbre(w);
}
}  // namespace

bool TCustomStyleServices::IsSystemStyle() const {
  return this == Styles().charges.front().get();
}

TColor TCustomStyleServices::GetSystemColor(TColor AColor) const {
  if ((AColor & clSystemColor) != clSystemColor) return AColor;
  const auto index = static_cast<size_t>(AColor & 0xFF);
  return index < FPalette.size() ? static_cast<TColor>(FPalette[index]) : AColor;
}

// Nothing is added until the text has parsed and its name proved free, so a failure leaves the
// list as it was. "windows" is refused too, the search ignoring case.
TStyleServicesHandle TStyleManager::Charger(const QByteArray &ATexte) {
  std::unique_ptr<TCustomStyleServices> style = LireStyle(ATexte);
  if (ChercherStyle(style->GetName()))
    throw EDuplicateStyleException(QString("Le style %1 est déjà chargé").arg(style->GetName()));
  Styles().charges.push_back(std::move(style));
  return Styles().charges.back().get();
}

TStyleServicesHandle TStyleManager::LoadFromFile(const QString &AFileName) {
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly))
    throw ECustomStyleException(QString("Impossible de lire le style %1").arg(AFileName));
  return Charger(f.readAll());
}

TStyleServicesHandle TStyleManager::LoadFromResource(const QString &AResourceName) {
  return Charger(LireRessource(AResourceName, RT_VCLSTYLE));
}

// Parses without loading: a style whose name is already loaded is valid here, though Charger would
// refuse it.
bool TStyleManager::IsValidStyle(const QString &AFileName) {
  QFile f(AFileName);
  if (!f.open(QIODevice::ReadOnly)) return false;
  try {
    LireStyle(f.readAll());
    return true;
  } catch (const ECustomStyleException &) {
    return false;
  }
}

void TStyleManager::SetStyle(const QString &AName) {
  TCustomStyleServices *s = ChercherStyle(AName);
  if (!s) throw ECustomStyleException(QString("Style %1 introuvable").arg(AName));
  SetStyle(s);
}

void TStyleManager::SetStyle(TStyleServicesHandle AStyle) {
  if (!AStyle || AStyle == Styles().actif) return;
  // Set before the forms are told, so that controls asking for the active style while handling the
  // message get the new one.
  Styles().actif = AStyle;
  SetPaletteCouleursSysteme(AStyle->Palette());
  // Without a QApplication the cast gives null and the sheet is skipped; the palette is already in
  // place.
  if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
    app->setStyleSheet(AStyle->FeuilleDeStyle());
  for (int i = 0; i < Screen().GetFormCount(); ++i) InvaliderArbre(Screen().GetForms(i));
}

bool TStyleManager::TrySetStyle(const QString &AName) {
  TCustomStyleServices *s = ChercherStyle(AName);
  if (!s) return false;
  SetStyle(s);
  return true;
}

TCustomStyleServices *TStyleManager::ActiveStyle() {
  return Styles().actif;
}

bool TStyleManager::IsCustomStyleActive() {
  return !Styles().actif->IsSystemStyle();
}

QStringList TStyleManager::StyleNames() {
  QStringList r;
  for (const auto &s : Styles().charges) r << s->GetName();
  return r;
}

TSystemHooks TStyleManager::GetSystemHooks() {
  return Styles().crochets;
}

void TStyleManager::SetSystemHooks(TSystemHooks AValeur) {
  Styles().crochets = AValeur;
}

TCustomStyleServices *StyleServices() {
  return TStyleManager::ActiveStyle();
}

bool IsThemeActive() {
  return true;
}
