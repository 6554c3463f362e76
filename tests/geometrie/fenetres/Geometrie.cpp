#include "tests/geometrie/fenetres/Geometrie.h"

#include <cxxabi.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <typeinfo>
#include <unordered_map>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMargins>
#include <QMenu>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvRadioCheck.h"
#include "controls/outils/QvPopupMenu.h"
#include "controls/saisies/QvComCtrls.h"
#include "controls/telephones/QvTelephones.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/controles/Defilement.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/controles/WidgetControle.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/DessinTexte.h"
#include "platform/vcl/saisie/Saisie.h"
#include "platform/vcl/standards/BarreOutils.h"
#include "platform/vcl/standards/BoutonRadio.h"
#include "platform/vcl/standards/Cadres.h"
#include "platform/vcl/standards/ListeDeroulante.h"
#include "platform/vcl/standards/Listes.h"

namespace geometrie {
namespace {

QString NomClasse(const TControl *AControle) {
  int etat = 0;
  std::unique_ptr<char, void (*)(void *)> nom(
      abi::__cxa_demangle(typeid(*AControle).name(), nullptr, nullptr, &etat), std::free);
  return QString::fromLatin1(etat == 0 && nom ? nom.get() : typeid(*AControle).name());
}

// A control's rectangle in screen coordinates.
TRect RectEcran(const TControl *AControle) {
  const TPoint o = AControle->GetParent() ? AControle->GetParent()->ClientToScreen(
                                                TPoint(AControle->GetLeft(), AControle->GetTop()))
                                          : TPoint(AControle->GetLeft(), AControle->GetTop());
  return Bounds(o.X, o.Y, AControle->GetWidth(), AControle->GetHeight());
}

QString Texte(const TRect &R) {
  return QStringLiteral("(%1,%2 %3x%4)").arg(R.Left).arg(R.Top).arg(R.Width()).arg(R.Height());
}

int Aire(const TRect &A, const TRect &B) {
  const int l = std::max(A.Left, B.Left), r = std::min(A.Right, B.Right);
  const int t = std::max(A.Top, B.Top), b = std::min(A.Bottom, B.Bottom);
  return r > l && b > t ? (r - l) * (b - t) : 0;
}

bool Montre(const TControl *AControle) {
  return AControle->GetVisible() && AControle->GetWidth() > 0 && AControle->GetHeight() > 0;
}

// The caption as drawn: "&&" is one "&", a lone "&" marks the next letter and takes no room.
QString SansAccelerateur(const QString &ATexte) {
  QString r;
  for (int i = 0; i < ATexte.size(); ++i) {
    if (ATexte[i] == u'&' && i + 1 < ATexte.size()) ++i;
    r += ATexte[i];
  }
  return r;
}

class TVerificateur {
 public:
  TVerificateur(TCustomForm &AFenetre, const TAttentesVerification &AAttentes)
      : fenetre_(AFenetre), attentes_(AAttentes) {}

  std::vector<TDefaut> Verifier() {
    Fenetre();
    Champs(&fenetre_);
    Parcourir(&fenetre_);
    return std::move(defauts_);
  }

 private:
  void Ajouter(const char *AGenre, const TControl *AControle, const QString &ADetail) {
    defauts_.push_back({QString::fromLatin1(AGenre), CheminControle(AControle), ADetail});
  }

  bool Superposes(const TControl *A, const TControl *B) const {
    const QString a = CheminControle(A), b = CheminControle(B);
    for (const TSuperposition &s : attentes_.Superpositions)
      if ((a.endsWith(s.A) && b.endsWith(s.B)) || (a.endsWith(s.B) && b.endsWith(s.A))) return true;
    return false;
  }

  // The window itself: on its monitor, at the DPI, and as a modal window owned, titled, centred.
  void Fenetre() {
    const TRect r = fenetre_.GetBoundsRect();
    const TRect moniteur = fenetre_.GetMonitor().BoundsRect;
    if (r.Left < moniteur.Left || r.Top < moniteur.Top || r.Right > moniteur.Right ||
        r.Bottom > moniteur.Bottom)
      Ajouter(HorsEcran, &fenetre_,
              QStringLiteral("fenêtre %1 hors de l'écran %2").arg(Texte(r), Texte(moniteur)));
    if (attentes_.Dpi && fenetre_.GetCurrentPPI() != attentes_.Dpi)
      Ajouter(EchelleDpi, &fenetre_,
              QStringLiteral("dessinée à %1 DPI sur un écran à %2")
                  .arg(fenetre_.GetCurrentPPI())
                  .arg(attentes_.Dpi));
    const QString titre = fenetre_.GetWidget()->windowTitle();
    if (titre.trimmed().isEmpty() || attentes_.TitresInterdits.contains(titre))
      Ajouter(SansTitre, &fenetre_, QStringLiteral("titre « %1 »").arg(titre));
    TCustomForm *proprietaire = attentes_.Proprietaire;
    if (!proprietaire || proprietaire == &fenetre_) return;
    // A modeless window opened over a modal one lies under it unless it is that window's own.
    const bool modale = fenetre_.GetFormState().Contains(fsModal);
    if (!modale && !proprietaire->GetFormState().Contains(fsModal)) return;
    const QWindow *fenetreQt = fenetre_.GetWidget()->windowHandle();
    const QWindow *attendue = proprietaire->GetWidget()->windowHandle();
    if (!fenetreQt || fenetreQt->transientParent() != attendue)
      Ajouter(NonTransitoire, &fenetre_,
              QStringLiteral("transitoire pour %1 au lieu de « %2 »")
                  .arg(fenetreQt && fenetreQt->transientParent()
                           ? QStringLiteral("« %1 »").arg(fenetreQt->transientParent()->title())
                           : QStringLiteral("aucune fenêtre"),
                       proprietaire->GetCaption()));
    if (!modale) return;
    // Centred on the owner, or pushed inside the work area by the edge its centred place would
    // cross: off the centre away from that edge, and at it with the desktop's frame (a window as
    // high as the area keeps its title bar inside, its middle lower by half the bar's excess).
    // A window at an edge its centred place would not cross was never centred.
    const TRect p = proprietaire->GetBoundsRect();
    const auto centre = [](int a, int b) { return (a + b) / 2; };
    const int dx = centre(r.Left, r.Right) - centre(p.Left, p.Right);
    const int dy = centre(r.Top, r.Bottom) - centre(p.Top, p.Bottom);
    const TRect zone = fenetre_.GetMonitor().WorkareaRect;
    const QMargins cadre = fenetreQt ? fenetreQt->frameMargins() : QMargins();
    const bool bordX = (dx > 0 && r.Left - cadre.left() <= zone.Left) ||
                       (dx < 0 && r.Right + cadre.right() >= zone.Right);
    const bool bordY = (dy > 0 && r.Top - cadre.top() <= zone.Top) ||
                       (dy < 0 && r.Bottom + cadre.bottom() >= zone.Bottom);
    if ((std::abs(dx) > 2 && !bordX) || (std::abs(dy) > 2 && !bordY))
      Ajouter(NonCentree, &fenetre_,
              QStringLiteral("%1 décalée de (%2,%3) du centre de « %4 » %5")
                  .arg(Texte(r))
                  .arg(dx)
                  .arg(dy)
                  .arg(proprietaire->GetCaption(), Texte(p)));
  }

  void Parcourir(TWinControl *AParent) {
    std::vector<TControl *> enfants;
    for (int i = 0; i < AParent->GetControlCount(); ++i)
      if (TControl *c = AParent->GetControls(i); Montre(c)) enfants.push_back(c);
    // The content of a container that scrolls may lie beyond its client area.
    auto *defilant = dynamic_cast<TScrollingWinControl *>(AParent);
    const bool defile = defilant && (defilant->GetHorzScrollBar().IsScrollBarVisible() ||
                                     defilant->GetVertScrollBar().IsScrollBarVisible());
    if (defile && attentes_.SansDefilement)
      Ajouter(ContenuCache, AParent,
              QStringLiteral("défile dans %1 : son contenu ne se voit pas en entier")
                  .arg(Texte(AParent->GetClientRect())));
    const TRect client = AParent->GetClientRect();
    for (size_t i = 0; i < enfants.size(); ++i) {
      TControl *c = enfants[i];
      const TRect r = c->GetBoundsRect();
      if (!defile && (r.Left < client.Left || r.Top < client.Top || r.Right > client.Right ||
                      r.Bottom > client.Bottom))
        Ajouter(HorsParent, c, QStringLiteral("%1 hors de %2").arg(Texte(r), Texte(client)));
      for (size_t j = i + 1; j < enfants.size(); ++j)
        if (const int aire = Aire(r, enfants[j]->GetBoundsRect());
            aire > 0 && !Superposes(c, enfants[j]))
          Ajouter(Chevauchement, c,
                  QStringLiteral("%1 sur %2 %3 (%4 px²)")
                      .arg(Texte(r), CheminControle(enfants[j]), Texte(enfants[j]->GetBoundsRect()))
                      .arg(aire));
      Libelle(c);
      Bouton(c);
      Liste(c);
      TexteParDefautEdit(c);
      ImageBouton(c);
      BarresNatives(c);
      if (auto *w = dynamic_cast<TWinControl *>(c)) {
        Titre(w);
        Parcourir(w);
      }
    }
  }

  // The caption of a label, a button, a check box or a group, measured in the control's font at
  // its DPI against the room the control gives it; a single-line edit's line against its height.
  void Libelle(TControl *C) {
    const TFont &police = *C->GetFont();
    const TRect client = C->GetClientRect();
    const auto mesure = [&](const QString &ATexte, int ALargeur, unsigned AFormat) {
      return CalculerTexteEcran(police, ATexte, Rect(0, 0, ALargeur, 0), AFormat);
    };
    const int ppi = C->GetCurrentPPI();
    if (auto *l = dynamic_cast<TCustomLabel *>(C)) {
      if (l->GetCaption().isEmpty()) return;
      const unsigned format = DT_EXPANDTABS | (l->GetWordWrap() ? DT_WORDBREAK : 0u) |
                              (l->GetShowAccelChar() ? 0u : DT_NOPREFIX);
      const TRect t = mesure(l->GetCaption(), l->GetWordWrap() ? client.Width() : 0, format);
      if (t.Width() > client.Width() || t.Height() > client.Height())
        Ajouter(TexteCoupe, C,
                QStringLiteral("« %1 » demande %2x%3, le libellé offre %4x%5")
                    .arg(l->GetCaption().left(60))
                    .arg(t.Width())
                    .arg(t.Height())
                    .arg(client.Width())
                    .arg(client.Height()));
      if (TWinControl *champ = l->GetFocusControl(); champ && champ->GetShowing())
        Voisin(l, {champ});
      else if (!l->GetWordWrap() && l->GetCaption().size() <= 48 &&
               l->GetCaption().trimmed().endsWith(u':'))
        Voisin(l, champs_);
      return;
    }
    QString texte;
    int marge = 0;
    if (auto *html = dynamic_cast<TLibelleCaseHtml *>(C)) {
      // The skinned box lays its caption out itself (plain or HTML): where it put it must be
      // inside the control.
      const TRect r = html->GetRectLibelle();
      if (!C->GetCaption().trimmed().isEmpty() &&
          (r.Left < client.Left || r.Top < client.Top || r.Right > client.Right ||
           r.Bottom > client.Bottom))
        Ajouter(TexteCoupe, C,
                QStringLiteral("« %1 » posé en %2, le contrôle offre %3")
                    .arg(C->GetCaption().left(60), Texte(r), Texte(client)));
      return;
    }
    if (dynamic_cast<TCheckBox *>(C) || dynamic_cast<TRadioButton *>(C)) {
      // The box (13 pixels at 96 DPI at most, the client height otherwise) and the gap after it.
      texte = SansAccelerateur(C->GetCaption());
      marge = std::min(MulDiv(13, ppi, 96), client.Height()) + MulDiv(4, ppi, 96);
    } else if (dynamic_cast<TButton *>(C)) {
      texte = SansAccelerateur(C->GetCaption());
      marge = MulDiv(2 * 4, ppi, 96);
    } else if (dynamic_cast<TCustomGroupBox *>(C)) {
      texte = SansAccelerateur(C->GetCaption());
      marge = MulDiv(2 * 8, ppi, 96);
    } else if (auto *e = dynamic_cast<TCustomEdit *>(C); e && !dynamic_cast<TCustomMemo *>(C)) {
      const TRect t = mesure(QStringLiteral("Éjg"), 0, DT_SINGLELINE | DT_NOPREFIX);
      if (t.Height() > client.Height())
        Ajouter(TexteCoupe, C,
                QStringLiteral("une ligne demande %1 px de haut, la saisie en offre %2")
                    .arg(t.Height())
                    .arg(client.Height()));
      return;
    }
    if (texte.trimmed().isEmpty()) return;
    const TRect t = mesure(texte, 0, DT_SINGLELINE | DT_NOPREFIX);
    if (t.Width() + marge > client.Width() || t.Height() > client.Height())
      Ajouter(TexteCoupe, C,
              QStringLiteral("« %1 » demande %2x%3 (marges comprises), le contrôle offre %4x%5")
                  .arg(texte.left(60))
                  .arg(t.Width() + marge)
                  .arg(t.Height())
                  .arg(client.Width())
                  .arg(client.Height()));
  }

  // An empty edit's default text, where the edit draws it: inside the edit, at the edit's DPI
  // (at least three quarters of the typed text's height) and centred on the line the typed text
  // takes (the native editor centres it).
  void TexteParDefautEdit(TControl *C) {
    auto *e = dynamic_cast<TQvCustomEdit *>(C);
    if (!e || !e->GetText().isEmpty() || e->GetTexteParDefaut().isEmpty()) return;
    const QWidget *natif = e->GetEditeurNatif();
    const TRect t = e->RectTexteParDefaut();
    const int ppi = C->GetCurrentPPI();
    const int ligne = CalculerTexteEcran(*C->GetFont(), QStringLiteral("Éjg"), Rect(0, 0, 0, 0),
                                         DT_SINGLELINE | DT_NOPREFIX)
                          .Height();
    const int ecart = (t.Top + t.Bottom) / 2 - natif->height() / 2;
    if (t.Left < 0 || t.Top < 0 || t.Right > natif->width() || t.Bottom > natif->height() ||
        4 * t.Height() < 3 * ligne || std::abs(ecart) > MulDiv(2, ppi, 96))
      Ajouter(TexteParDefaut, C,
              QStringLiteral("« %1 » en %2 dans une saisie de %3x%4 dont le texte tient %5 px "
                             "de haut (%6 px du milieu)")
                  .arg(e->GetTexteParDefaut(), Texte(t))
                  .arg(natif->width())
                  .arg(natif->height())
                  .arg(ligne)
                  .arg(ecart));
  }

  // An image button's picture lies inside the button, off the border of the face it draws.
  void ImageBouton(TControl *C) {
    auto *b = dynamic_cast<TQvFlatBoutonImage *>(C);
    if (!b) return;
    const TRect i = b->RectImageDessinee();
    if (i.Width() <= 0 || i.Height() <= 0) return;
    TRect dedans = b->GetClientRect();
    if (b->GetDrawButtonFace()) {
      const int bord = MulDiv(1, C->GetCurrentPPI(), 96);
      dedans.Inflate(-bord, -bord);
    }
    if (i.Left < dedans.Left || i.Top < dedans.Top || i.Right > dedans.Right ||
        i.Bottom > dedans.Bottom)
      Ajouter(ImageHorsBouton, C,
              QStringLiteral("image en %1 dans un bouton de %2")
                  .arg(Texte(i), Texte(b->GetClientRect())));
  }

  // A native editor's scroll bars (a memo's, a rich edit's) as thick as the platform makes them at
  // the control's DPI (three quarters at least): Qt's own style knows of no DPI.
  void BarresNatives(TControl *C) {
    auto *w = dynamic_cast<TWinControl *>(C);
    if (!w) return;
    const int attendue = GetSystemMetricsForDpi(SM_CXVSCROLL, C->GetCurrentPPI());
    for (const QScrollBar *b : w->GetWidget()->findChildren<QScrollBar *>()) {
      if (!b->isVisibleTo(fenetre_.GetWidget())) continue;
      // Only the bars of this control's own editor: a child control's are looked at with it.
      const QWidget *proprietaire = b->parentWidget();
      while (proprietaire && !dynamic_cast<const TWidgetControle *>(proprietaire))
        proprietaire = proprietaire->parentWidget();
      if (proprietaire != w->GetWidget()) continue;
      const int epaisseur = b->orientation() == Qt::Vertical ? b->width() : b->height();
      if (4 * epaisseur < 3 * attendue)
        Ajouter(BarreMince, C,
                QStringLiteral("barre de défilement %1 de %2 px à %3 DPI (%4 px attendus)")
                    .arg(b->orientation() == Qt::Vertical ? QStringLiteral("verticale")
                                                          : QStringLiteral("horizontale"))
                    .arg(epaisseur)
                    .arg(C->GetCurrentPPI())
                    .arg(attendue));
    }
  }

  // What a label may name: the fields a person fills or reads, shown.
  void Champs(TWinControl *AParent) {
    for (int i = 0; i < AParent->GetControlCount(); ++i) {
      TControl *c = AParent->GetControls(i);
      if (!Montre(c)) continue;
      if (dynamic_cast<TCustomEdit *>(c) || dynamic_cast<TCustomComboBox *>(c) ||
          dynamic_cast<TCustomListBox *>(c) || dynamic_cast<TCustomLabel *>(c) ||
          dynamic_cast<TQvCustomSkinListe *>(c) || dynamic_cast<TQvSpinEdit *>(c) ||
          dynamic_cast<TQvTelephonesEdit *>(c) || dynamic_cast<TButtonControl *>(c))
        champs_.push_back(c);
      if (auto *w = dynamic_cast<TWinControl *>(c)) Champs(w);
    }
  }

  // A label naming a field (its focus control, or any field when its caption ends with ":")
  // stands left of it on the field's line, or just above it.
  void Voisin(TCustomLabel *ALibelle, const std::vector<TControl *> &AChamps) {
    const TRect l = RectEcran(ALibelle);
    const int milieu = (l.Top + l.Bottom) / 2;
    const int ppi = ALibelle->GetCurrentPPI();
    for (const TControl *champ : AChamps) {
      if (champ == ALibelle) continue;
      const TRect c = RectEcran(champ);
      const bool aGauche = l.Right <= c.Left + 1 && c.Left - l.Right <= MulDiv(120, ppi, 96) &&
                           milieu >= c.Top && milieu <= c.Bottom;
      const bool dessus = l.Bottom <= c.Top + 1 && c.Top - l.Bottom <= MulDiv(12, ppi, 96) &&
                          l.Left < c.Right && l.Right > c.Left;
      if (aGauche || dessus) return;
    }
    Ajouter(LibelleLoin, ALibelle,
            QStringLiteral("« %1 » %2 : aucun champ à sa droite sur sa ligne ni juste dessous")
                .arg(ALibelle->GetCaption().left(60), Texte(l)));
  }

  // A group's content lies below its title.
  void Titre(TWinControl *AGroupe) {
    if (!dynamic_cast<TCustomGroupBox *>(AGroupe) || AGroupe->GetCaption().isEmpty()) return;
    const TRect t = CalculerTexteEcran(*AGroupe->GetFont(), SansAccelerateur(AGroupe->GetCaption()),
                                       Rect(0, 0, 0, 0), DT_SINGLELINE | DT_NOPREFIX);
    for (int i = 0; i < AGroupe->GetControlCount(); ++i)
      if (TControl *c = AGroupe->GetControls(i); Montre(c) && c->GetTop() < t.Height())
        Ajouter(TitreSousContenu, c,
                QStringLiteral("en haut à %1 px, sous le titre de %2 px de haut")
                    .arg(c->GetTop())
                    .arg(t.Height()));
  }

  // A button's middle, clicked: the window under that point and, within it, the control that
  // takes the press must be the button (or one of its own parts).
  void Bouton(TControl *C) {
    const bool bouton = (dynamic_cast<TButtonControl *>(C) && !dynamic_cast<TCheckBox *>(C) &&
                         !dynamic_cast<TRadioButton *>(C)) ||
                        dynamic_cast<TToolButton *>(C) || dynamic_cast<TQvFlatBoutonImage *>(C);
    if (!bouton || !C->GetEnabled() || !C->GetShowing()) return;
    const TPoint centre = C->ClientToScreen(TPoint(C->GetWidth() / 2, C->GetHeight() / 2));
    QWidget *w = QApplication::widgetAt(centre.VersQt());
    TWinControl *cible = nullptr;
    for (QWidget *p = w; p && !cible; p = p->parentWidget())
      if (auto *wc = dynamic_cast<TWidgetControle *>(p)) cible = wc->Controle();
    TControl *atteint = cible;
    if (cible) {
      const TPoint local = cible->ScreenToClient(centre);
      if (cible->Perform(WM_NCHITTEST, 0, MakeLParam(centre.X, centre.Y)) != HTCLIENT)
        atteint = nullptr;
      else if (TControl *g = cible->ControlAtPos(local, false, true))
        atteint = g;
      // Down to the deepest control under the point.
      while (auto *wc = dynamic_cast<TWinControl *>(atteint)) {
        TControl *dedans = wc->ControlAtPos(wc->ScreenToClient(centre), false, true);
        if (!dedans || dedans == atteint) break;
        atteint = dedans;
      }
    }
    for (const TControl *a = atteint; a; a = a->GetParent())
      if (a == C) return;
    Ajouter(ClicPerdu, C,
            QStringLiteral("le milieu (%1,%2) atteint %3")
                .arg(centre.X)
                .arg(centre.Y)
                .arg(atteint ? CheminControle(atteint) : QStringLiteral("rien")));
  }

  // Each displayed column of a skinned list inside the list and as wide as its title.
  void Liste(TControl *C) {
    auto *liste = dynamic_cast<TQvSkinListe *>(C);
    if (!liste) return;
    const int largeur = liste->GetClientWidth();
    for (int p = 1;; ++p) {
      const int numero = liste->GetNumeroColonneAffichee(p);
      if (numero <= 0) break;
      TAbstractInfoColonne *colonne = liste->GetColonneParNumero(numero);
      if (!colonne) continue;
      const int l = liste->GetLargeurColonneParNumero(numero);
      const QString nom = liste->GetNomColonne(numero);
      const QString titre = colonne->TitreCourt;
      if (l > largeur)
        Ajouter(Colonne, C,
                QStringLiteral("colonne « %1 » de %2 px dans une liste de %3")
                    .arg(nom)
                    .arg(l)
                    .arg(largeur));
      if (titre.trimmed().isEmpty()) continue;
      const TRect t = CalculerTexteEcran(*liste->GetFont(), titre, Rect(0, 0, 0, 0),
                                         DT_SINGLELINE | DT_NOPREFIX);
      if (t.Width() > l)
        Ajouter(Colonne, C,
                QStringLiteral("colonne « %1 » de %2 px pour un titre « %3 » de %4")
                    .arg(nom)
                    .arg(l)
                    .arg(titre)
                    .arg(t.Width()));
    }
  }

  TCustomForm &fenetre_;
  const TAttentesVerification &attentes_;
  std::vector<TControl *> champs_;
  std::vector<TDefaut> defauts_;
};

}  // namespace

namespace {
// How far apart two colours are, and from how far a person tells them apart.
int Ecart(QRgb A, QRgb B) {
  return std::abs(qRed(A) - qRed(B)) + std::abs(qGreen(A) - qGreen(B)) +
         std::abs(qBlue(A) - qBlue(B));
}
constexpr int EcartVisible = 48;

// The colour most of the picture has.
QRgb CouleurDominante(const QImage &AImage) {
  std::unordered_map<QRgb, int> comptes;
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x) ++comptes[AImage.pixel(x, y)];
  return std::max_element(comptes.begin(), comptes.end(),
                          [](const auto &A, const auto &B) { return A.second < B.second; })
      ->first;
}
}  // namespace

std::vector<TDefaut> VerifierMenu(QMenu &AMenu, int ADpi, TColor AFond, const QString &AChemin) {
  std::vector<TDefaut> defauts;
  const QImage image = AMenu.grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (image.width() < 4 || image.height() < 4) return defauts;
  const QRgb interieur = CouleurDominante(image);
  const QRgb fond = CouleurQt(AFond).rgb();
  const auto ajouter = [&](const char *AGenre, const QString &ADetail) {
    defauts.push_back({QString::fromLatin1(AGenre), AChemin, ADetail});
  };

  // Each side, at a quarter, half and three quarters of its length: the pixels from the edge
  // inwards that stand apart from the menu's inside.
  const int attendue = MulDiv(1, ADpi, 96);
  struct TCote {
    const char *Nom;
    QPoint Depart;  // at the edge, for a position 0 along it
    QPoint Long;    // along the side
    QPoint Dedans;  // one pixel inwards
    int Longueur;
  };
  const int w = image.width(), h = image.height();
  const TCote cotes[] = {{"gauche", {0, 0}, {0, 1}, {1, 0}, h},
                         {"droit", {w - 1, 0}, {0, 1}, {-1, 0}, h},
                         {"haut", {0, 0}, {1, 0}, {0, 1}, w},
                         {"bas", {0, h - 1}, {1, 0}, {0, -1}, w}};
  for (const TCote &c : cotes) {
    int epaisseur = INT_MAX;
    QRgb bordure = interieur;
    for (int quart = 1; quart <= 3; ++quart) {
      const QPoint bord = c.Depart + c.Long * (c.Longueur * quart / 4);
      int n = 0;
      while (n < std::min(w, h) / 2 &&
             Ecart(image.pixel(bord + c.Dedans * n), interieur) > EcartVisible)
        ++n;
      epaisseur = std::min(epaisseur, n);
      bordure = image.pixel(bord);
    }
    if (epaisseur < attendue)
      ajouter(BordureMenu, QStringLiteral("côté %1 : bordure de %2 px, %3 attendus à %4 DPI")
                               .arg(QString::fromLatin1(c.Nom))
                               .arg(epaisseur)
                               .arg(attendue)
                               .arg(ADpi));
    else if (Ecart(bordure, fond) <= EcartVisible)
      ajouter(BordureMenu,
              QStringLiteral("côté %1 : bordure %2 sur une fenêtre %3")
                  .arg(QString::fromLatin1(c.Nom), QColor(bordure).name(), QColor(fond).name()));
  }

  // The first shape from a checked item's left: the columns holding ink without a gap, and the
  // rows of ink within them.
  const int minimum = GetSystemMetricsForDpi(SM_CXMENUCHECK, ADpi) / 2;
  for (QAction *a : AMenu.actions()) {
    if (!a->isVisible() || a->isSeparator() || !a->isCheckable() || !a->isChecked()) continue;
    const QRect r = AMenu.actionGeometry(a) & image.rect();
    if (r.width() < 2 || r.height() < 2) continue;
    const QRgb papier = image.pixel(r.left() + 1, r.top() + 1);
    const auto encre = [&](int x, int y) {
      return Ecart(image.pixel(x, y), papier) > EcartVisible;
    };
    const auto colonne = [&](int x) {
      for (int y = r.top(); y <= r.bottom(); ++y)
        if (encre(x, y)) return true;
      return false;
    };
    int x0 = r.left();
    while (x0 <= r.right() && !colonne(x0)) ++x0;
    int x1 = x0;
    while (x1 + 1 <= r.right() && colonne(x1 + 1)) ++x1;
    int y0 = r.bottom() + 1, y1 = r.top() - 1;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = x0; x <= x1 && x <= r.right(); ++x)
        if (encre(x, y)) {
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    const int largeur = x0 <= r.right() ? x1 - x0 + 1 : 0;
    const int hauteur = y1 >= y0 ? y1 - y0 + 1 : 0;
    if (largeur < minimum || hauteur < minimum)
      ajouter(CocheMenu, QStringLiteral("« %1 » : coche de %2x%3 px, %4 au moins à %5 DPI")
                             .arg(a->text())
                             .arg(largeur)
                             .arg(hauteur)
                             .arg(minimum)
                             .arg(ADpi));
  }
  return defauts;
}

std::vector<TDefaut> VerifierMenusFenetre(TCustomForm &AFenetre, int ADpi) {
  std::vector<TDefaut> defauts;
  // How each menu opens, with the path of its control.
  std::vector<std::pair<QString, std::function<void()>>> ouvertures;
  const std::function<void(TWinControl *)> parcourir = [&](TWinControl *AParent) {
    for (int i = 0; i < AParent->GetControlCount(); ++i) {
      TControl *c = AParent->GetControls(i);
      if (!Montre(c) || !c->GetShowing()) continue;
      const QString chemin = CheminControle(c) + QStringLiteral("/menu");
      if (TPopupMenu *m = c->GetPopupMenu(); m && m->GetAutoPopup())
        ouvertures.emplace_back(chemin, [c] {
          const TPoint p = c->ClientToScreen(TPoint(c->GetWidth() / 2, c->GetHeight() / 2));
          c->Perform(WM_CONTEXTMENU, 0, MakeLParam(p.X, p.Y));
        });
      if (auto *b = dynamic_cast<TQvFlatBoutonImage *>(c);
          b && b->GetMenuPopup() && b->GetEnabled())
        ouvertures.emplace_back(chemin, [b] {
          const TPoint p = b->ClientToScreen(TPoint(0, b->GetHeight()));
          b->GetMenuPopup()->Popup(p.X, p.Y);
        });
      if (auto *t = dynamic_cast<TToolButton *>(c);
          t && t->GetEnabled() && t->GetMenuItem() && t->GetMenuItem()->GetCount() > 0)
        ouvertures.emplace_back(chemin, [t] {
          const TPoint coin = t->ClientToScreen(TPoint(0, 0));
          CliquerElementMiroir(t->GetMenuItem(),
                               Bounds(coin.X, coin.Y, t->GetWidth(), t->GetHeight()));
        });
      if (auto *w = dynamic_cast<TWinControl *>(c)) parcourir(w);
    }
  };
  parcourir(&AFenetre);
  const TColor fond = AFenetre.GetColor();
  for (const auto &[chemin, ouvrir] : ouvertures)
    for (TDefaut &d : OuvrirEtVerifierMenu(ouvrir, ADpi, fond, chemin))
      defauts.push_back(std::move(d));
  return defauts;
}

std::vector<TDefaut> OuvrirEtVerifierMenu(const std::function<void()> &AOuvrir, int ADpi,
                                          TColor AFond, const QString &AChemin) {
  std::vector<TDefaut> defauts;
  // Looked at from the menu's own loop, then closed with nothing chosen; a menu that never
  // shows (no item) leaves the look undone.
  auto voir = std::make_shared<std::function<void(int)>>();
  *voir = [&, voir](int AEssais) {
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu) {
      if (AEssais > 0)
        QMetaObject::invokeMethod(
            qApp,
            [voir, AEssais] {
              if (*voir) (*voir)(AEssais - 1);
            },
            Qt::QueuedConnection);
      return;
    }
    defauts = VerifierMenu(*menu, ADpi, AFond, AChemin);
    menu->close();
  };
  QMetaObject::invokeMethod(
      qApp,
      [voir] {
        if (*voir) (*voir)(50);
      },
      Qt::QueuedConnection);
  AOuvrir();
  // Done or never to be: the look (which holds itself) goes.
  *voir = nullptr;
  return defauts;
}

QString CheminControle(const TControl *AControle) {
  QStringList parties;
  for (const TControl *c = AControle; c; c = c->GetParent()) {
    QString nom = c->GetName();
    if (nom.isEmpty()) {
      nom = NomClasse(c);
      // Unnamed siblings of one class told apart by their rank among them.
      if (const TWinControl *p = c->GetParent()) {
        int rang = 0, meme = 0;
        for (int i = 0; i < p->GetControlCount(); ++i) {
          const TControl *s = p->GetControls(i);
          if (s->GetName().isEmpty() && typeid(*s) == typeid(*c)) {
            if (s == c) rang = meme;
            ++meme;
          }
        }
        if (meme > 1) nom += QStringLiteral("#%1").arg(rang);
      }
    }
    parties.prepend(nom);
  }
  return parties.join(u'/');
}

std::vector<TDefaut> VerifierFenetre(TCustomForm &AFenetre,
                                     const TAttentesVerification &AAttentes) {
  return TVerificateur(AFenetre, AAttentes).Verifier();
}

}  // namespace geometrie
