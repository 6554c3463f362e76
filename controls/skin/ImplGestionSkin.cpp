/*
 * Implements the skin service around three stores: skin data by number, two lists of colour sets
 * and a map of sets by key. Construction activates the style, copies the lists, creates the skin
 * data and then registers the first keys, in that order. Later colour changes come in through
 * SetJeuCouleurs or the window colour event, and both end in the skin data the controls hold. The
 * lists stay in insertion order until a position is asked for, whereas a search by name works in
 * either state.
 */
#include "controls/skin/ImplGestionSkin.h"

#include <algorithm>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "controls/skin/QvSkinData.h"
#include "controls/skin/QvSkinnable.h"
#include "core/systeme/OptionsDynamiques.h"
#include "core/texte/ComparaisonLocale.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/Format.h"
#include "platform/base/Ressources.h"
#include "platform/rtti/Descriptions.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/fiches/Styles.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"

RESOURCESTRING(ImplGestionSkin_RS_CouleurGrenat, u"Grenat");
RESOURCESTRING(ImplGestionSkin_RS_CouleurAbricot, u"Abricot");
RESOURCESTRING(ImplGestionSkin_RS_CouleurSaphir, u"Saphir");
RESOURCESTRING(ImplGestionSkin_RS_CouleurSarcelle, u"Sarcelle");
RESOURCESTRING(ImplGestionSkin_RS_CouleurJade, u"Jade");
RESOURCESTRING(ImplGestionSkin_RS_CouleurAmethyste, u"Améthyste");
// The list's and the dictionary's errors.
RESOURCESTRING(ImplGestionSkin_RS_IndexListe_D, u"Index de liste hors limites (%d)");
RESOURCESTRING(ImplGestionSkin_RS_ElementIntrouvable, u"Élément introuvable");

RTTI_DECRIRE_TYPE(TJeuxCouleurs, t) {
  // The colours only: a set's name stays on the side that made it.
  DecrireRecord<TJeuxCouleurs>(t, "TJeuxCouleurs")
      .Champ("CouleurClaire", &TJeuxCouleurs::CouleurClaire)
      .Champ("CouleurMoyen", &TJeuxCouleurs::CouleurMoyen)
      .Champ("CouleurFoncee", &TJeuxCouleurs::CouleurFoncee)
      .Champ("CouleurSombre", &TJeuxCouleurs::CouleurSombre);
}
RTTI_DECRIRE_TYPE(TJeuCouleursFenetreChangeEvent, t) {
  DecrireMethode<TJeuCouleursFenetreChangeEvent>(t, "TJeuCouleursFenetreChangeEvent",
                                                 {{"AJeu", {pfConst}}});
}

namespace {
// The predefined set of the same four colours gives a set of list A its translated name.
TJeuxCouleurs NommerParPredefini(TJeuxCouleurs AJeu) {
  for (const TJeuxCouleurs &p : JeuxCouleursPredefinis)
    if (p.CouleurClaire == AJeu.CouleurClaire && p.CouleurMoyen == AJeu.CouleurMoyen &&
        p.CouleurFoncee == AJeu.CouleurFoncee && p.CouleurSombre == AJeu.CouleurSombre) {
      // Only the name fields are copied, since the four colours are already equal. A set without a
      // predefined twin goes back as it came.
      AJeu.NomRessource = p.NomRessource;
      AJeu.NomFixe = p.NomFixe;
      break;
    }
  return AJeu;
}

void VerifierPosition(int32_t APosition) {
  // Only negatives are refused. A position past the end is left to the caller: NomA gives an empty
  // name, JeuA a fallback set, and SetSkinData grows its list.
  if (APosition < 0) throw EListError(Format(ImplGestionSkin_RS_IndexListe_D, APosition));
}

// By name under the user locale, case-sensitive; the names differ, so the order is defined.
void TrierParNom(std::vector<TJeuxCouleurs> &AJeux) {
  // Each name is read once here, so the comparisons do not call Nom() again.
  std::vector<std::pair<QString, TJeuxCouleurs>> nommes;
  for (const TJeuxCouleurs &j : AJeux) nommes.emplace_back(j.Nom(), j);
  std::stable_sort(nommes.begin(), nommes.end(), [](const auto &a, const auto &b) {
    return ComparerChainesLocale(a.first, b.first) < 0;
  });
  // The list is written only after the sort has finished, so an exception during a comparison
  // leaves it in its former order.
  for (size_t i = 0; i < nommes.size(); ++i) AJeux[i] = nommes[i].second;
}

bool Chercher(const std::vector<TJeuxCouleurs> &AJeux, const QString &ANom, TJeuxCouleurs &AJeu) {
  // Cleared first, so that both false returns leave the caller with an empty set rather than its
  // former one.
  AJeu = TJeuxCouleurs();
  if (ANom.isEmpty()) return false;
  for (const TJeuxCouleurs &j : AJeux)
    if (ComparerChainesLocale(j.Nom(), ANom, NORM_IGNORECASE) == 0) {
      AJeu = j;
      return true;
    }
  return false;
}

QString NomA(const std::vector<TJeuxCouleurs> &AJeux, int32_t APosition) {
  VerifierPosition(APosition);
  // The cast relies on the check above, because a negative value would turn into a huge one and
  // pass for a position beyond the list. With 6 sets, position 5 gives the last name and 6 an
  // empty one.
  return static_cast<size_t>(APosition) < AJeux.size() ? AJeux[APosition].Nom() : QString();
}

TJeuxCouleurs JeuA(const std::vector<TJeuxCouleurs> &AJeux, int32_t APosition,
                   const TJeuxCouleurs &AAuDela) {
  VerifierPosition(APosition);
  return static_cast<size_t>(APosition) < AJeux.size() ? AJeux[APosition] : AAuDela;
}

// The style's name read from its text, empty when it has none.
QString NomStyle(const QByteArray &ATexte) {
  // Text that is not a JSON object passes through these steps as an empty value, so the result is
  // an empty name and not an error.
  return QJsonDocument::fromJson(ATexte).object().value(QStringLiteral("nom")).toString().trimmed();
}
}  // namespace

const TJeuxCouleurs JeuCouleursA3 = NommerParPredefini({0xCCD7EE, 0x9DB9FA, 0x2257D0, 0x1140AC});
const TJeuxCouleurs JeuCouleursA6 = NommerParPredefini({0xEEDFE9, 0xF7C5DC, 0xA35588, 0x88326A});
// Takes its name straight from a resource, like the other sets of list B, so no predefined twin is
// looked up.
const TJeuxCouleurs JeuCouleursB3 = {0xFCE7C7, 0xD5780E, 0x7B4B00, 0x543300,
                                     &ImplGestionSkin_RS_CouleurSaphir};

const std::vector<TJeuxCouleurs> &JeuxCouleursListeA() {
  // Built on the first call and kept. Each service sorts its own copy, so this order does not
  // change.
  static const std::vector<TJeuxCouleurs> jeux = {
      NommerParPredefini({0xDBD5ED, 0xCDC2F8, 0x5F33B9, 0x421C91}),
      NommerParPredefini({0xD9D7F1, 0xB9B5FF, 0x443BC2, 0x282097}),
      JeuCouleursA3,
      NommerParPredefini({0xBDDBF1, 0x80CAFF, 0x0084E1, 0x0361B9}),
      NommerParPredefini({0xE3D7EA, 0xD8C1E4, 0x7F449D, 0x4E176B}),
      JeuCouleursA6,
      NommerParPredefini({0xEDD9DC, 0xF6BAC8, 0xB15C70, 0x8C3549}),
      NommerParPredefini({0xF2E5DA, 0xF9D6B5, 0xB57332, 0x884B11}),
      NommerParPredefini({0xF2E5DA, 0xF0E0AA, 0xA68102, 0x795F04}),
      NommerParPredefini({0xE9E9D4, 0xDCDE9E, 0x868715, 0x656609}),
      NommerParPredefini({0xDAE9D1, 0xC6E5A1, 0x6A9B0A, 0x547C05}),
      NommerParPredefini({0xDDDAE4, 0xC2BECC, 0x797387, 0x60596F}),
      NommerParPredefini({0xC8E4DB, 0x93E8CD, 0x009A69, 0x047A54}),
      NommerParPredefini({0xCDDCE2, 0x95CBDE, 0x337A93, 0x21637A}),
  };
  return jeux;
}

const std::vector<TJeuxCouleurs> &JeuxCouleursListeB() {
  static const std::vector<TJeuxCouleurs> jeux = {
      {0xDBD5ED, 0x5F33B9, 0x412272, 0x271646, &ImplGestionSkin_RS_CouleurGrenat},
      {0x9CD8FF, 0x0099FF, 0x002E4D, 0x001929, &ImplGestionSkin_RS_CouleurAbricot},
      JeuCouleursB3,
      {0xECEBB4, 0x888408, 0x504E0B, 0x322F06, &ImplGestionSkin_RS_CouleurSarcelle},
      {0xE1EFCA, 0x558600, 0x345700, 0x253E00, &ImplGestionSkin_RS_CouleurJade},
      {0xFFDBEB, 0xC75E93, 0x7F1B4A, 0x5D1337, &ImplGestionSkin_RS_CouleurAmethyste},
  };
  return jeux;
}

void ActiverStyleProgramme() {
  const auto &options = OptionsLibrairies().GestionThemesVCL;
  // Leaves before the hook changes below as well, so the system hooks also stay as they are when
  // themes are off.
  if (!options.themeactif) return;
  QByteArray texte;
  if (options.chargementdepuisfichier) {
    QFile fichier(options.fichier);
    if (!fichier.open(QIODevice::ReadOnly)) {
      TStyleManager::LoadFromFile(options.fichier);  // raises the style manager's error
      return;
    }
    texte = fichier.readAll();
  } else {
    // The dark mode option counts only here; a style file is used whatever its value.
    texte = LireRessource(
        options.ModeSombre ? QStringLiteral("THEME_QVSOMBRE") : QStringLiteral("THEME_QV"),
        RT_VCLSTYLE);
  }
  // The service may be made again in one process (tests): a style loaded before is taken as it
  // was loaded.
  const QString nom = NomStyle(texte);
  // A text without a name cannot be matched with a loaded style, so it goes through Charger each
  // time.
  if (!nom.isEmpty() && TStyleManager::StyleNames().contains(nom, Qt::CaseInsensitive))
    TStyleManager::SetStyle(nom);
  else
    TStyleManager::SetStyle(TStyleManager::Charger(texte));
  // System dialogs keep the desktop's look and pop-up menus are not restyled by a hook.
  TSystemHooks crochets = TStyleManager::GetSystemHooks();
  // The hooks are read, changed and written back, so the others keep their state.
  crochets.Exclude(shDialogs);
  TStyleManager::SetSystemHooks(crochets);
  TStyleManager::UnRegisterStyleHook(QStringLiteral("#32768"), QStringLiteral("TSystemStyleHook"));
}

TGestionSkin::TGestionSkin(TGestionnaireInvocateursMultiples *ASource) : TObjetInterfacable(true) {
  // Comes first: a style error leaves the constructor before any subscription exists that would
  // need undoing.
  ActiverStyleProgramme();
  FJeuxA = JeuxCouleursListeA();
  FJeuxB = JeuxCouleursListeB();
  // The slots must exist before the keys are set. SetJeuCouleurs passes a set on only to an
  // existing slot, and SetSkinData resets the colours to neutral, so in the reverse order skin
  // data 0 would stay neutral instead of taking A3.
  SetSkinData(0, std::make_unique<TQvSkinData>(nullptr));
  SetSkinData(1, std::make_unique<TQvSkinData>(nullptr));
  SetJeuCouleurs(0, JeuCouleursA3);
  SetJeuCouleurs(1, JeuCouleursNeutre);
  if (ASource) {
    FInvocateur = ASource->GetInvocateur<TJeuCouleursFenetreChangeEvent>();
    FInvocateur->Abonner(Lier<&TGestionSkin::SurJeuCouleursFenetreChange>(this), false);
  }
}

TGestionSkin::~TGestionSkin() {
  // The binding is made from the same method and object as in the constructor, to match that
  // subscription. Without this step the event could still call a destroyed service.
  if (FInvocateur) FInvocateur->Desabonner(Lier<&TGestionSkin::SurJeuCouleursFenetreChange>(this));
}

void TGestionSkin::SurJeuCouleursFenetreChange(const TJeuxCouleurs &AJeu) {
  // Goes straight to the skin data: the set registered under key 1 is not touched, so
  // GetJeuCouleurs(1) and GetJeuCouleursSkin(1) can differ afterwards.
  if (TQvSkinData *donnees = GetSkinData(1)) donnees->AffecterJeuCouleurs(AJeu);
}

void TGestionSkin::SetSkinData(int32_t ASkin, std::unique_ptr<TQvSkinData> ASkinData) {
  VerifierPosition(ASkin);
  const auto numero = static_cast<size_t>(ASkin);
  if (ASkinData) ASkinData->AffecterJeuCouleurs(JeuCouleursNeutre);
  // Growing leaves empty slots in between: with 2 entries, number 4 resizes to 5, and GetSkinData
  // then returns nil for 2 and 3 but raises for 5.
  if (FSkinDatas.size() <= numero) FSkinDatas.resize(numero + 1);
  // Frees the former object. Skin holders keep a plain pointer to it, so controls using that
  // number must be given other data before it is replaced.
  FSkinDatas[numero] = std::move(ASkinData);
}

TQvSkinData *TGestionSkin::GetSkinData(int32_t ASkin) {
  if (ASkin < 0 || static_cast<size_t>(ASkin) >= FSkinDatas.size())
    throw EListError(Format(ImplGestionSkin_RS_IndexListe_D, ASkin));
  return FSkinDatas[static_cast<size_t>(ASkin)].get();
}

void TGestionSkin::AppliquerSkin(TComponent *AComposant, int32_t ASkin) {
  // The number is looked up only for a skinned component, so a wrong number raises nothing for
  // another one.
  if (ISkinnable *skinnable = dynamic_cast<ISkinnable *>(AComposant))
    skinnable->SetQvSkinData(GetSkinData(ASkin));
}

TJeuxCouleurs TGestionSkin::GetJeuCouleursSkin(int32_t ASkin) {
  TQvSkinData *donnees = GetSkinData(ASkin);
  // An empty slot answers with a default-constructed set, not with the neutral one.
  return donnees ? donnees->GetJeuCouleurs() : TJeuxCouleurs();
}

TJeuxCouleurs TGestionSkin::GetJeuCouleurs(int32_t ACle) {
  // Uses find because operator[] would add an empty set for an unknown key.
  const auto it = FJeuxParCle.find(ACle);
  if (it == FJeuxParCle.end())
    throw EListError(LoadResString(ImplGestionSkin_RS_ElementIntrouvable));
  return it->second;
}

void TGestionSkin::SetJeuCouleurs(int32_t ACle, const TJeuxCouleurs &AJeu) {
  // The map takes any key, even a negative one or one without a slot. With two slots, key 7 is
  // stored and can be read back, but no skin data changes.
  FJeuxParCle[ACle] = AJeu;
  if (ACle >= 0 && static_cast<size_t>(ACle) < FSkinDatas.size() && FSkinDatas[ACle])
    FSkinDatas[ACle]->AffecterJeuCouleurs(AJeu);
}

void TGestionSkin::TrierJeux() {
  // Sorted when a position is first asked for: the user's collation is not loaded at start for a
  // list no start-up window shows. A failed sort is tried again at the next question.
  std::call_once(FJeuxTries, [this] {
    TrierParNom(FJeuxA);
    TrierParNom(FJeuxB);
  });
}

QString TGestionSkin::GetNomJeuCouleursA(int32_t APosition) {
  // Sorts before reading, otherwise the same position could name one set now and another after the
  // sort.
  TrierJeux();
  return NomA(FJeuxA, APosition);
}
QString TGestionSkin::GetNomJeuCouleursB(int32_t APosition) {
  TrierJeux();
  return NomA(FJeuxB, APosition);
}

bool TGestionSkin::ChercherJeuCouleursA(const QString &ANom, TJeuxCouleurs &AJeu) {
  return Chercher(FJeuxA, ANom, AJeu);
}
bool TGestionSkin::ChercherJeuCouleursB(const QString &ANom, TJeuxCouleurs &AJeu) {
  return Chercher(FJeuxB, ANom, AJeu);
}

TJeuxCouleurs TGestionSkin::GetJeuCouleursA(int32_t APosition) {
  TrierJeux();
  return JeuA(FJeuxA, APosition, JeuCouleursNeutre);
}
TJeuxCouleurs TGestionSkin::GetJeuCouleursB(int32_t APosition) {
  TrierJeux();
  return JeuA(FJeuxB, APosition, JeuCouleursB3);
}
