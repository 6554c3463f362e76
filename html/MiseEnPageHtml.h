// The layout engine of THtmlDocument: one pass over the node tree that places words, pictures,
// icon-font glyphs and form controls on lines inside a rectangle and, unless the pass only
// measures, paints them at once; and the replay of a paint whose inputs did not change. Private to
// the html folder.
#pragma once
#include <cstdint>
#include <vector>

#include "html/QvDrawHTML.h"

class TTableManager;

class TMiseEnPageHtml {
 public:
  explicit TMiseEnPageHtml(THtmlDocument &ADocument) : FDoc(ADocument) {}

  // A whole pass on ACanvas into ADest (whose bottom bounds it), kept for its replay when it can
  // be; false when it stopped before the end. Its steps: Initialiser fixes the scales and
  // spacings of a pass and clears every node's rectangles; DisposerDocument lays out the
  // document's children, false when the pass stopped before the end; TerminerPasse clears the
  // nodes an earlier pass wrote to and this one did not reach.
  bool PasseEntiere(TCanvas &ACanvas, const TRect &ADest, TypeDrawOptions AOptions);
  void Initialiser(TCanvas &ACanvas, const TRect &ADest, TypeDrawOptions AOptions);
  bool DisposerDocument();
  void TerminerPasse();
  // Lays one node out again alone, from the state saved when it was last laid out.
  void Redessiner(THtmlContent &AHC);
  // A paint (not a measure) into ADest when nothing it depends on changed since the last pass
  // (RejeuPeintureHtml.cpp): what that pass drew is drawn again without laying the tree out,
  // whose nodes hold what that pass left on them; false when a pass must run. A debug build
  // first runs a whole pass aside and stops the process when it would draw anything else: the
  // replay trusts that every change of what a paint depends on is in its key.
  bool Rejouer(TCanvas &ACanvas, const TRect &ADest, TypeDrawOptions AOptions);
  // Whether the pass replayed last went to the end.
  bool RejeuFini() const { return FRejeu.Fini; }

  int X() const { return FEtat.X; }
  int Y() const { return FEtat.Y; }
  int MaxX() const { return FEtat.MaxX; }
  bool LigneCommencee() const { return !FEtat.PremierDeLigne; }
  // The height of the current line (raises "Null content !" before any node was set).
  int GetLineHeight();
  int LineSpacingPx() const { return FEspacementLignes; }
  int RealSize(int AValeur) const;
  int RealDPISize(int AValeur) const;

 private:
  // The part of the state a measuring sub-pass puts back.
  struct TEtat {
    int X = 0, Y = 0, MaxX = 0;
    int HauteurLigne = 0;  // the tallest text of the line
    int ExtraHaut = 0, ExtraBas = 0;
    bool PremierDeLigne = true;
    bool SansEspaces = true;
    bool TexteVisible = false;
    int Gauche = 0, Droite = 0, Bas = 0;
    // Aligned blocks: the lines being recorded or read, and the shift of the current line.
    std::vector<THtmlBlock::TypeLineInfo> *Lignes = nullptr;
    bool Enregistre = false, Lecture = false;
    size_t IndexLigne = 0;
    int MotsLigne = 0;
    int Decalage = 0;
    TypeHAlignment AlignLigne = haLeft;
    // Lists.
    THtmlBlock *Liste = nullptr;
    int NumeroItem = 0;
    int EspaceMarqueurs = 0;
    int NiveauListe = 0;
    THtmlBlock *DernierBloc = nullptr;
    bool Calcul = false;
    bool SousPasse = false;
  };

  // After a pass that went to the end or not: what it drew is kept when it can be replayed.
  void GarderRejeu(TCanvas &ACanvas, const TRect &ADest, TypeDrawOptions AOptions, bool AFini);
  // The debug build's check of a replay against a whole pass run on a canvas of its own.
  void VerifierRejeu(TCanvas &ACanvas, const TRect &ADest, TypeDrawOptions AOptions);

  bool Disposer(THtmlContent &AHC);
  bool DisposerEnfants(THtmlContent &AHC);
  // AHC's font, colours and brush on the canvas; ARetour when the pass comes back to a node it
  // entered already (after its children), which the pass's lists of nodes written hold then.
  void SetCurrentContent(THtmlContent &AHC, bool ARetour = false);
  // Before the pass writes to AHC: the first time in this pass, what an earlier pass left on it
  // is forgotten and the node listed as written.
  void Ecrire(THtmlContent &AHC);
  // The node's settings with its ancestors' (its own kept aside first), a selection's background
  // put in, once until the document gives the node its own back.
  void Heriter(THtmlContent &AHC);
  // What laying a node out left on it (its rectangles, the frame of its borders, its
  // visibility, its drawing state and the words it drew); a new pass also forgets the measures
  // and markers of blocks, which a sub-pass keeps.
  static void OublierDisposition(THtmlContent &AHC);
  static void NettoyerNoeud(THtmlContent &AHC);
  // Whether the paint's context draws AHC in its pointer-over look.
  bool Survole(const THtmlInLine &AHC) const { return FDoc.FContexte.Over == &AHC; }
  bool NewLine(bool AFinBloc = false, bool ACoupure = false);
  bool LigneVide();
  void MarquerNonVisible(THtmlContent &AHC);
  void SauverEtatDessin(THtmlContent &AHC);
  // The background of the nearest node at or above ANoeud that sets one (clNone when none does).
  TColor FondHerite(const THtmlContent *ANoeud);

  // Inline routines.
  bool DisposerTexte(THtmlInLine &AHC);
  // The steps of DisposerTexte after a piece is placed: its painting, the pen's advance.
  void PeindreMorceau(THtmlInLine &AHC, const QString &AMorceau, TRect ARect, const TRect &ACalcul,
                      uint32_t ADrapeaux);
  void AvancerApresMorceau(int ALargeur, bool ATropLong);
  bool DisposerTexteTourne(THtmlInLine &AHC);
  bool DisposerConteneur(THtmlInLine &AHC);
  // The canvas as SetCurrentContent left it for a node: a container whose children left the
  // canvas so is come back to without reading the node again (over a deep nesting, a node per
  // level that has long left the processor's caches).
  struct TEtatCanevas {
    const QString *Nom = nullptr;
    int Hauteur = 0;
    TFontStyles Styles;
    TColor Couleur = clNone;
    TColor Fond = clNone;
    TBrushStyle StyleFond = bsClear;
  };
  TEtatCanevas EtatCanevas() const;
  // AHC's state on the canvas again after its children, which AEntree held before them.
  void RevenirAuConteneur(THtmlInLine &AHC, const TEtatCanevas &AEntree);
  bool DisposerBr(THtmlInLine &AHC);
  bool DisposerHr(THtmlInLine &AHC);
  bool DisposerImage(THtmlInLine &AHC);
  bool DisposerGlyvon(THtmlInLine &AHC);
  bool DisposerControle(THtmlInLine &AHC);
  bool DisposerCase(THtmlInLine &AHC);
  bool DisposerSaisieOuBouton(THtmlInLine &AHC);
  bool DisposerSelect(THtmlInLine &AHC);
  bool DisposerTextArea(THtmlInLine &AHC);
  // Places a box of AWidth on the line (a new line first when it does not fit): false when the
  // pass must stop.
  bool PlacerBoite(THtmlContent &AHC, int ALargeur, bool AEspaceAvant);
  // A control's box placed on the line, its room above and below the text taken; then its
  // rectangle kept and the point moved past it.
  bool OuvrirControle(THtmlInLine &AHC, int ALargeur, int AHauteur, int ATrait, TRect &ABoite);
  void FermerControle(THtmlInLine &AHC, const TRect &ABoite);
  TColor CouleurCadre(const THtmlInLine &AHC) const;

  // Block routines.
  bool DisposerBloc(THtmlBlock &AHC);
  // The steps of DisposerBloc, in their order; each false when the pass must stop.
  struct TDispositionBloc;
  bool OuvrirBloc(THtmlBlock &AHC, const TDispositionBloc &AD);
  void MesurerBoitesBloc(THtmlBlock &AHC, TDispositionBloc &AD);
  void OuvrirListe(THtmlBlock &AHC, TDispositionBloc &AD);
  int EspaceNumeros(const THtmlBlock &AListe);
  void PeindreFondBloc(THtmlBlock &AHC, const TDispositionBloc &AD);
  bool DisposerInterieurAligne(THtmlBlock &AHC, const TDispositionBloc &AD);
  bool DisposerInterieurBloc(THtmlBlock &AHC, const TDispositionBloc &AD);
  bool FinirInterieurBloc(THtmlBlock &AHC, bool ACompact);
  bool FermerBloc(THtmlBlock &AHC, TDispositionBloc &AD, int ABasContenu);
  bool DisposerContenuBloc(THtmlBlock &AHC, const TRect &AContenu);
  bool DisposerLegende(THtmlBlock &AFieldSet, THtmlBlock &ALegende, TRect &AContenu);
  void DessinerMarqueur(THtmlBlock &AItem, int AGauche);

  // Tables (MiseEnPageTableau.cpp): the grid measured when needed, then the caption and the
  // rows placed from AContenu's top-left corner, cells painted unless measuring.
  bool DisposerTableau(THtmlBlock &ATable, const TRect &AContenu);
  // Answers the narrowest width of AContenu at which the measure holds as made (0 when it holds
  // at AContenu's width alone).
  int MesurerTableau(TTableManager &AGrille, const TRect &AContenu, int AEspace);
  // The room a cell keeps around its content inside its outer rectangle: the table's cell
  // padding and the cell's own borders.
  struct TMargesCellule {
    int Gauche = 0, Droite = 0, Haut = 0, Bas = 0;
  };
  TMargesCellule MargesCellule(const THtmlBlock &ACellule) const;
  // Lays a cell's content out across AInterieur from AHaut, measuring only (with no bottom) or
  // for real (down to the destination's bottom); the layout state is put back afterwards.
  struct TContenuCellule {
    int Atteinte = 0;  // the widest point reached, from AInterieur's left
    int Hauteur = 0;   // from AHaut to below the content
    bool Complet = true;
  };
  TContenuCellule DisposerCellule(THtmlBlock &ACellule, const TRect &AInterieur, int AHaut,
                                  bool AMesure);
  void DessinerBorduresTableau(TTableManager &AGrille, const TRect &ATable, int AEspace);
  void DessinerBordures(const THtmlContent &AHC, const TRect &ARect);
  // Runs a layout in measuring mode and puts the state back; the rectangles of the nodes it
  // laid out are cleared afterwards. Answers the y reached.
  template <class F>
  int Mesurer(THtmlContent &AHC, F AFaire);
  // Clears what the measuring sub-pass begun at FTouches[ADebut] left on the nodes it laid out.
  void OublierMesure(size_t ADebut);

  bool Peindre() const { return !FEtat.Calcul; }
  // A placement that took the room (an extent cut or stretched to it, a box centred in it)
  // rather than only a line break: what was measured across the room holds at that width alone.
  void PriseSurLaPlace() { ++FPrisesSurLaPlace; }
  // AX, or the right edge when it is past it.
  int BorneADroite(int AX) {
    if (AX <= FEtat.Droite) return AX;
    PriseSurLaPlace();
    return FEtat.Droite;
  }

  // The replay of a paint (RejeuPeintureHtml.cpp). A pass keeps what it draws only while every
  // node it reaches is of the kinds whose painting is a text or a fill (words, line breaks,
  // inline containers without borders, plain blocks); any other painting makes it not
  // replayable.
  struct TCleRejeu {
    uint64_t Generation = 0;  // the document's
    uint32_t Faces = 0;       // the fonts installed
    bool Sombre = false;      // the theme, on which every colour mapping depends
    TRect Dest;
    TypeDrawOptions Options;
    double Zoom = 1, Ratio = 1;
    int Interligne = 0;
    TColor Surcharge = 0;
    bool CouleursAuto = false, Actif = false;
    TypeUrlType Url = utDefault;
    TColorsArray Couleurs{};
    QString Police;
    int Taille = 0;
    TFontStyles Styles;
    TFontCharset Jeu = DEFAULT_CHARSET;
    TFontPitch Chasse = fpDefault;
    int Orientation = 0;
    TContextePeinture Contexte;
    bool operator==(const TCleRejeu &) const = default;
  };
  TCleRejeu CleRejeu(TCanvas &ACanvas, const TRect &ADest, TypeDrawOptions AOptions) const;
  // A text drawn or a rectangle filled, with the canvas's state it was drawn with.
  struct TOperationPeinte {
    bool Texte = false;
    TRect Rect;
    QString Chaine;
    uint32_t Drapeaux = 0;
    QString Police;
    int Hauteur = 0;
    TFontStyles Styles;
    TColor CouleurPolice = clNone;
    TBrushStyle StyleFond = bsClear;
    TColor CouleurFond = clNone;
    // A list item's bullet of that shape in Rect, in CouleurPolice, when not ulNone.
    TypeUlAttribute Puce = ulNone;
    bool operator==(const TOperationPeinte &) const = default;
  };
  // The pass's painting of a text, of a fill and of a bullet, kept for the replay.
  void TexteRejouable(const QString &ATexte, TRect ARect, uint32_t ADrapeaux);
  void FondRejouable(const TRect &ARect);
  void PuceRejouable(TypeUlAttribute AForme, const TRect &ARect, TColor ACouleur);
  void PeindrePuce(TypeUlAttribute AForme, const TRect &ARect, TColor ACouleur);
  void NonRejouable();
  struct {
    bool Valide = false;  // the last pass was a paint that can be replayed
    bool Enregistre = false;
    TCleRejeu Cle;
    bool Fini = true;
    std::vector<TOperationPeinte> Operations;
  } FRejeu;
  int Bas() const { return FEtat.Bas; }

  THtmlDocument &FDoc;
  TCanvas *FCanvas = nullptr;
  TypeDrawOptions FOptions;
  TRect FDest;
  TEtat FEtat;
  THtmlContent *FNoeudCourant = nullptr;
  TSize FEspace;  // " " in the current font
  // The name SetCurrentContent gave the canvas's font last (a node's or the document's).
  const QString *FNomApplique = nullptr;
  // The size SetCurrentContent worked out last, with the node's settings it came from: the
  // nodes of a run most often share them.
  struct TTaillePolice {
    int Taille = 0, Delta = 0;
    TypeParamUnit Unite = puNotDefined;
    bool Imposee = false;
    bool operator==(const TTaillePolice &) const = default;
  };
  struct {
    TTaillePolice Source;
    int Points = 0;
    bool Valide = false;
  } FTaille;
  // The canvas font's size in points for its height and resolution, as last read.
  struct {
    int Hauteur = 0, Ppp = 0, Points = 0;
  } FTailleCanevas;
  // The document's default background in this pass's theme.
  TColor FFondDefaut = clNone;
  // A node's font colour and its mapping by the theme, as last worked out in this pass.
  struct {
    TColor Brute = clNone, Themee = clNone;
    bool Valide = false;
  } FCouleurPolice;
  struct TEspacePolice {
    QString Nom;
    int Taille = 0;
    TFontStyles Styles;
    TSize Espace;
  };
  std::vector<TEspacePolice> FEspaces;  // the fonts of the pass met so far
  double FZoom = 1.0, FRatio = 1.0;
  int FEspacementLignes = 3;
  int FEspaceComposant = 3;
  int FPaddingSaisie = 1;
  int FHauteurDefaut = 0;  // the height of "M" in the default font
  int FLargeurM = 0;
  int FLargeurMinSaisie = 0, FLargeurMinBouton = 0;
  // The cell the table routine lays out: its background and borders are the table's to draw.
  THtmlBlock *FCelluleTableau = nullptr;
  // The nodes laid out by the measuring sub-passes under way, in order: a sub-pass clears only
  // those it reached, so a measure costs what it lays out, not the size of the subtree.
  std::vector<THtmlContent *> FTouches;
  // The inherited background of the node whose drawing state was saved last, and of the parent
  // asked last: the next node saved is most often that node's child or that parent's next child,
  // whose answer then costs one step instead of a walk up a nesting that may be hundreds of
  // levels deep (quadratic over a deeply nested text).
  const THtmlContent *FNoeudFond = nullptr;
  TColor FFondNoeud = clNone;
  const THtmlContent *FParentFond = nullptr;
  TColor FFondParent = clNone;
  // The nodes this pass wrote to, each once; and those earlier passes wrote to and nothing
  // cleared yet. A node is cleared when the pass first reaches it, the ones it does not reach at
  // its end: a pass costs one visit of the nodes it lays out, and the nodes of a document whose
  // first page only was drawn are not walked.
  std::vector<THtmlContent *> FEcrits;
  std::vector<THtmlContent *> FAnciens;
  // This pass's mark on the nodes it wrote to (FMarquePasse), never 0.
  uint16_t FMarque = 0;
  // Counts the passes, and the changes of what sizes depend on (the document's content, the
  // scales, the fonts and those installed, the line spacing, the options): a table keeps its
  // measure, and an aligned block its lines, while their width and this epoch stay.
  uint64_t FPasse = 0;
  uint64_t FEpoque = 0;
  // Counts the placements that took the room (PriseSurLaPlace): a measure during which it did
  // not move lays out alike across any narrower width that still holds all it reached, every
  // line breaking where it broke.
  uint64_t FPrisesSurLaPlace = 0;
  QString FSignatureReglages;
  uint64_t FGenerationEpoque = 0;
  uint32_t FFacesEpoque = 0;
};
