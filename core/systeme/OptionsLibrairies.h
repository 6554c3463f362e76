// The library options record: process-wide switches of the framework's libraries (debug aids,
// traces, collation through ICU, the maximum wait of a peer call, the theme, ...). One instance
// lives in OptionsDynamiques.h; code reads it directly.
#pragma once
#include <QString>

#include "platform/base/Types.h"

// Defaults live in the member initialisers, so a freshly constructed record is already complete
// and needs no separate setup call. Related switches are grouped in unnamed structs, which gives
// each field the dotted path under which a descriptor can name it. Descriptors reach a field
// through a void pointer cast to its type, so changing a field's type here must go together with
// its descriptor's kind and accessor. Nothing in the record synchronises access or validates a
// value.
enum TypeOptionDecalage : Byte { cDecalageAucun, cDecalageAleatoire, cDecalageFixe };
// The Byte base keeps a field of this type at one byte, the size the option descriptors expect of
// an enumeration. A wider base would break access through their untyped pointer.
enum TypeOptionAssert : Byte { cAssertStd, cAssertAsmInt3, cAssertDialogue };

struct TypeOptionsLibrairies {
  bool debug = false;
  struct {
    bool actif = false;
    Cardinal tracerblocs = 0;
  } trace;
  struct {
    bool debugxi = false;
    TypeOptionDecalage decalagenumeros = cDecalageAucun;
    bool verifximodifie = false;
    bool verifindexes = false;
    bool IgnoreCheckCurrent = true;
    bool autoriseZeroDansMasqueRecherche = true;
    int32_t SeuilSuppressionMultiple = 20;
  } xi;
  struct {
    TypeOptionAssert OptionAssertThreadPrincipal = cAssertStd;
    TypeOptionAssert OptionAssertAutreThread = cAssertStd;
  } assertions;
  struct {
    bool affichageTrace = false;
    bool verificationpostlecture = false;
    bool boitechecktransactionclient = false;
    bool NouvelleBaseCommeExemple = false;
    bool VerifierDechiffrementALaLecture = false;
  } netbase;
  struct {
    bool coutVerificateurs = false;
  } database;
  struct {
    bool tracer = false;
    bool tracerpileappel = false;
    // Signed because of its default: in a Cardinal, -1 would turn into a very large positive
    // depth.
    int32_t profondeurpileappels = -1;
  } resultatbase;
  struct {
    bool ActiverKeepAlive = true;
  } serveurhttp;
  struct {
    Cardinal TaillePaquetsFlux = 64;
    Cardinal TraceChargementBase = 0;
    Cardinal TraceFormatEchangeServeur = 0;
    Cardinal TraceFormatEchangeClient = 0;
  } reseau;
  struct {
    int32_t DelaiAttenteMax = 30000;
  } Interlocuteur;
  struct {
    bool CalculEmpreinteFluxComplet = false;
    bool OptimisationCacheActivee = true;
    bool TraceCalculFluxMinimal = false;
  } GestionTransfertFlux;
  struct {
    Cardinal DelaiEditabiliteDoubleClicMultilignes = 160;
  } GuiVelmo;
  struct {
    bool ValiderRequetes = false;
    bool ValiderReponses = false;
  } ServiceWeb;
  bool ComparaisonsParIcu = true;
  bool TolererInenxistenceJetonLogin = false;
  bool AffichagesToujoursVisibles = false;
  bool EspionStructureVelmo = false;
  int32_t TempsRalentissementArretServiceWindows = 0;
  struct {
    bool themeactif = true;
    bool chargementdepuisfichier = false;
    // The style file in the maker's source tree; only read when chargementdepuisfichier is set.
    QString fichier = QStringLiteral("CommunProduits/Affichage/ImplGestionSkin_Theme.vsf");
    bool ModeSombre = false;
  } GestionThemesVCL;
  struct {
    bool Afficher = true;
  } SuggestionSaisieFormatRNVP;
  bool AutoriserParseurListeAutomatique = true;
  bool ForcerParseurListeAutomatique = false;
};
