// The skinned list's copies to the clipboard (keyboard, whole list, multi-list service) and its
// table view following the selection.
#include <gtest/gtest.h>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "core/objets/ObjetInterfacable.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/skinliste/VisuTableAff.h"
#include "platform/vcl/classes/Clipbrd.h"
#include "tests/controls/ToastTemoin.h"
#include "tests/listgrid/skinliste/ListeTriable.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace copie_visu_table_liste_test {

using outils_skinliste::ListeTriable;

// Checks what reaches the clipboard from the keyboard, from a direct copy and from a multi-list
// service, then how the table view is opened, fed and closed. The service, the view and its
// factory are replaced by small recording objects, reached through the same interfaces the list
// uses. Tests bind objects such as 10, 20, 30 to rows 1, 2, 3, so row numbers and object numbers
// differ and a mix-up shows. The clipboard starts at "avant", which is how a copy that did not
// happen is recognised.
class TServiceMultiListes : public TInterfacedObject, public IGestionExportCSVMultiListes {
  INTERFACES_OBJET(TServiceMultiListes, TInterfacedObject, IGestionExportCSVMultiListes);

 public:
  QString texte;
  QChar separateur;
  int appels = 0;
  QString GetTexteExport(QChar ASeparateur) override {
    ++appels;
    separateur = ASeparateur;
    return texte;
  }
};

class CopieListeSkin : public ListeTriable {
 protected:
  CopieListeSkin() : ListeTriable(3) { Clipboard()->SetAsText(QStringLiteral("avant")); }
  // The grid keeps the notice it showed: it goes before the notice's provider.
  ~CopieListeSkin() override {
    if (interface_) Grille()->SetInterfaceurListe(nullptr);
    // Members of this class are destroyed after this body but before those of the base. Left to
    // the base, the form would outlive `installe_`, the provider of its notice.
    fiche_.reset();
  }
  // The pointer returned does not own the service. The list's reference keeps it alive once the
  // local one is gone, so it must not be used after the list is given another service.
  TServiceMultiListes *Service(const QString &ATexte) {
    auto service = CreerInterface<IGestionExportCSVMultiListes, TServiceMultiListes>();
    auto *s = dynamic_cast<TServiceMultiListes *>(service.get());
    s->texte = ATexte;
    liste_->SetGestionExportCSVMultiListes(service);
    return s;
  }
  outils_toast::FournisseurInstalle installe_;
  // Refers into `installe_`, so it has to be declared after it.
  outils_toast::FournisseurTemoin &fournisseur_ = installe_.fournisseur;
};

TEST_F(CopieListeSkin, CtrlCDeTroisLignesDonneLeurTexteEtLAvisDesLignes) {
  Lier({10, 20, 30, 40, 50});
  // Rows count from 1: rows 2, 3 and 5 hold objects 20, 30 and 50, hence A20, A30 and A50 in the
  // copied text, under the title line.
  for (const uint32_t l : {2u, 3u, 5u}) liste_->AjouterLigneSelection(l);
  liste_->CopierParClavier(true);
  EXPECT_EQ(Clipboard()->GetAsText(),
            QStringLiteral("T1\tT2\tT3\r\nA20\tB20\tC20\r\nA30\tB30\tC30\r\nA50\tB50\tC50\r\n"));
  EXPECT_TRUE(fournisseur_.toast.message.endsWith(
      QStringLiteral("La sélection a été copiée dans le presse-papiers")));
  // False copies the whole list even though the three rows are still selected: object 10 is not
  // one of them and must appear.
  liste_->CopierParClavier(false);
  EXPECT_TRUE(Clipboard()->GetAsText().contains(QStringLiteral("A10\tB10\tC10")));
  EXPECT_TRUE(fournisseur_.toast.message.endsWith(
      QStringLiteral("La liste a été copiée dans le presse-papiers")));
}

// The copy chords typed on the grid as a quick hand (or "xdotool key ctrl+c") types them, Ctrl
// let go before the letter: the press carries the chord, the letter's release no longer does.
TEST_F(CopieListeSkin, LesAccordsDeCopieTapesVitementCopient) {
  Lier({10, 20, 30, 40, 50});
  for (const uint32_t l : {2u, 3u}) liste_->AjouterLigneSelection(l);
  const QString selection = QStringLiteral("T1\tT2\tT3\r\nA20\tB20\tC20\r\nA30\tB30\tC30\r\n");
  const QString tout = QStringLiteral(
      "T1\tT2\tT3\r\nA10\tB10\tC10\r\nA20\tB20\tC20\r\nA30\tB30\tC30\r\nA40\tB40\tC40\r\n"
      "A50\tB50\tC50\r\n");
  struct Cas {
    const char *nom;
    Qt::KeyboardModifiers mods;
    int cle;
    QString texte;
    QString attendu;
  };
  // The text is what the key event carries: Ctrl+C gives the control character 3, C being the
  // third letter, and Insert gives none. The two chords that are not copies must leave the marker
  // in place.
  const Cas cas[] = {
      {"Ctrl+C", Qt::ControlModifier, Qt::Key_C, QStringLiteral("\x03"), selection},
      {"Ctrl+Inser", Qt::ControlModifier, Qt::Key_Insert, QString(), selection},
      {"Ctrl+Maj+C", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C, QStringLiteral("\x03"),
       tout},
      // Shift+Insert pastes, and a plain letter types.
      {"Maj+Inser", Qt::ShiftModifier, Qt::Key_Insert, QString(), QStringLiteral("avant")},
      {"C", Qt::NoModifier, Qt::Key_C, QStringLiteral("c"), QStringLiteral("avant")},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    // Put back for each case, otherwise the text copied by the previous chord could satisfy the
    // next one.
    Clipboard()->SetAsText(QStringLiteral("avant"));
    Grille()->SetFocus();
    outils::Accord(Grille(), c.mods, c.cle, c.texte);
    EXPECT_EQ(Clipboard()->GetAsText(), c.attendu);
  }
}

TEST_F(CopieListeSkin, LeServiceMultiListesPrendLaMainQuandIlEstDonne) {
  Lier({10, 20});
  struct Cas {
    const char *nom;
    bool exportVisible;
    bool service;
    bool clavier;
    QString attendu;
  };
  // Hiding the export button stops the keyboard copy of the list itself, but not a copy the
  // service provides: the last two cases differ by the service alone.
  const Cas cas[] = {
      {"menu with service", true, true, false, QStringLiteral("multi")},
      {"keys, export hidden, service", false, true, true, QStringLiteral("multi")},
      {"keys, export hidden, no service", false, false, true, QStringLiteral("avant")},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    Clipboard()->SetAsText(QStringLiteral("avant"));
    // Removed first, so the case without a service does not find the one left by the case before.
    liste_->SetGestionExportCSVMultiListes(nullptr);
    TServiceMultiListes *s = c.service ? Service(QStringLiteral("multi")) : nullptr;
    liste_->SetAvecBoutonExportCSV(c.exportVisible);
    if (c.clavier)
      liste_->CopierParClavier(true);
    else
      liste_->CopierListe(-1);
    EXPECT_EQ(Clipboard()->GetAsText(), c.attendu);
    if (s) {
      EXPECT_EQ(s->separateur, QChar(u'\t'));
    }
  }
}

TEST_F(CopieListeSkin, UneListeVideNeSeCopiePasMemeAvecLeService) {
  TServiceMultiListes *s = Service(QStringLiteral("multi"));
  // Without columns the list counts as empty. That is decided before the service is asked, hence
  // no call at all.
  liste_->SetColCount(0);
  liste_->CopierListe(-1);
  EXPECT_EQ(s->appels, 0);
  EXPECT_EQ(Clipboard()->GetAsText(), QStringLiteral("avant"));
}

// A table view standing for the form: what it was made with and shown.
class TVueTemoin : public TInterfacedObject, public IGestionFicheVisuTableAff {
  INTERFACES_OBJET(TVueTemoin, TInterfacedObject, IGestionFicheVisuTableAff);

 public:
  std::vector<uint32_t> objets;
  int devant = 0;
  bool liberee = false;
  // Set by the list when it opens the view; an empty function means the list has detached itself.
  std::function<void()> fermeture;
  TForm *GetFiche() override { return nullptr; }
  void AfficherObjet(uint32_t ANumero) override { objets.push_back(ANumero); }
  void AmenerDevant() override { ++devant; }
  void SetSurFermeture(std::function<void()> A) override { fermeture = std::move(A); }
  // Just notes the request. The object lives as long as it is referenced, so a test can still read
  // it after the list has let it go.
  void Liberer() override { liberee = true; }
};

class TFabriqueVueTemoin : public TInterfacedObject, public IFabriqueFicheVisuTableAff {
  INTERFACES_OBJET(TFabriqueVueTemoin, TInterfacedObject, IFabriqueFicheVisuTableAff);

 public:
  int crees = 0;
  ComPtr<IHandlerEventFicheVisuTableAff> handler;
  // This reference keeps the last view alive after the list drops it. The next `CreerFiche`
  // replaces it, and a pointer taken from `Vue()` before that may then dangle.
  ComPtr<IGestionFicheVisuTableAff> vue;
  ComPtr<IGestionFicheVisuTableAff> CreerFiche(TQvSkinListe *, TPoint, bool,
                                               const ComPtr<IHandlerEventFicheVisuTableAff> &AH,
                                               IInterfaceurListe *) override {
    ++crees;
    handler = AH;
    vue = CreerInterface<IGestionFicheVisuTableAff, TVueTemoin>();
    return vue;
  }
};

class VisuTableListe : public ListeTriable {
 protected:
  VisuTableListe() {
    auto f = CreerInterface<IFabriqueFicheVisuTableAff, TFabriqueVueTemoin>();
    fabrique_ = dynamic_cast<TFabriqueVueTemoin *>(f.get());
    // The global now holds the factory; `fabrique_` merely points at it and is valid until the
    // destructor clears the global.
    FabriqueFicheVisuTableAff() = f;
    Lier({10, 20, 30});
  }
  ~VisuTableListe() override {
    // The view is closed while the factory still exists, then the factory is withdrawn so that
    // later tests do not get it.
    liste_->FermerVisuTableAff();
    FabriqueFicheVisuTableAff() = nullptr;
  }
  TVueTemoin *Vue() const { return dynamic_cast<TVueTemoin *>(fabrique_->vue.get()); }
  TFabriqueVueTemoin *fabrique_ = nullptr;
};

TEST_F(VisuTableListe, LaVueMontreLObjetSelectionneEtSuitLaSelection) {
  liste_->AjouterLigneSelection(2);
  liste_->OuvrirVisuTableAff();
  liste_->OuvrirVisuTableAff();
  EXPECT_EQ(fabrique_->crees, 1) << "one form, brought forward";
  // The first opening does not count as bringing forward; the second one does, and makes no new
  // form.
  EXPECT_EQ(Vue()->devant, 1);
  liste_->ViderSelection();
  liste_->AjouterLigneSelection(3);
  liste_->SelectionChangee();
  ASSERT_FALSE(Vue()->objets.empty());
  // The first object comes from the opening, row 2, and the last from the new selection, row 3.
  // What may be shown in between is left open.
  EXPECT_EQ(Vue()->objets.front(), 20u);
  EXPECT_EQ(Vue()->objets.back(), 30u);
}

TEST_F(VisuTableListe, UnObjetChoisiDansLaVueDevientLaSelection) {
  liste_->AjouterLigneSelection(1);
  liste_->OuvrirVisuTableAff();
  ASSERT_TRUE(fabrique_->handler);
  // An object number is turned into its row before anything changes: 99 has none, so the answer is
  // false and row 1 stays selected, while 30 is found in row 3.
  EXPECT_FALSE(fabrique_->handler->ObjetChoisi(99)) << "not listed";
  EXPECT_EQ(liste_->GetLignesSelectionnees(), std::vector<uint32_t>{1u});
  EXPECT_TRUE(fabrique_->handler->ObjetChoisi(30));
  EXPECT_EQ(liste_->GetLignesSelectionnees(), std::vector<uint32_t>{3u});
}

TEST_F(VisuTableListe, FermerLaVueLaLibereEtUneNouvelleSOuvreEnsuite) {
  liste_->OuvrirVisuTableAff();
  TVueTemoin *vue = Vue();
  ASSERT_TRUE(vue->fermeture);
  // As a form does: the callback it runs may detach itself.
  const std::function<void()> fermer = vue->fermeture;
  // `fermer` is a copy, so the list can empty `vue->fermeture` during the call without destroying
  // the function being run.
  fermer();
  EXPECT_TRUE(vue->liberee);
  EXPECT_FALSE(vue->fermeture) << "detached";
  EXPECT_EQ(liste_->GetVisuTableAff(), nullptr);
  liste_->OuvrirVisuTableAff();
  EXPECT_EQ(fabrique_->crees, 2);
}

TEST_F(VisuTableListe, LeBoutonDeDebogageOuvreLaVue) {
  // No row is selected here: the view opens all the same.
  liste_->CliquerBoutonInterne(bVisuTableAff);
  EXPECT_EQ(fabrique_->crees, 1);
  EXPECT_NE(liste_->GetVisuTableAff(), nullptr);
}

}  // namespace copie_visu_table_liste_test
