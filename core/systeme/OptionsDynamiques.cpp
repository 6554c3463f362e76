/*
 * Keeps the library options in one live record and describes them in a table of dotted path, kind,
 * description and, for enumerations, value names. A path given to DescripteurOption leads to a
 * descriptor, whose accessor is then applied to a record such as the one from OptionsLibrairies to
 * reach the field. Record and table are both created on first use and last until the program ends.
 * The descriptions are resource strings that the rows point to, and their text is loaded only when
 * GetDescription is called.
 */
#include "core/systeme/OptionsDynamiques.h"

#include "platform/base/ResourceString.h"

// Each resource below is tied to its option only by the row in ConstruireTableOptions that takes
// its address. Rewording a text changes no path and no kind.
RESOURCESTRING(OptionsLibrairies_RS_Debug,
               u"active le mode de debug (accès aux menus + infos détaillées)");
RESOURCESTRING(OptionsLibrairies_RS_TraceActif, u"activation des traces");
// The text reads like a switch, but trace.tracerblocs is registered as goCardinal: the option
// holds a number.
RESOURCESTRING(OptionsLibrairies_RS_TracerBlocs,
               u"tracer la vie des info-cours/blocs de ce cours (grilles v2)");
RESOURCESTRING(OptionsLibrairies_RS_DebugXi, u"debug des xi");
// Describes an enumeration: its row also passes the decalages names, so the text does not list the
// possible values.
RESOURCESTRING(OptionsLibrairies_RS_DecalageNumeros,
               u"décalage numéros articles des xi (désactivez pour cacher les bugs)");
RESOURCESTRING(OptionsLibrairies_RS_VerifXiModifie, u"vérification de non validation");
RESOURCESTRING(OptionsLibrairies_RS_VerifIndexes, u"vérification des indexes");
RESOURCESTRING(OptionsLibrairies_RS_IgnoreCheckCurrent,
               u"ignore interdiction usage article \"courant\"");
RESOURCESTRING(OptionsLibrairies_RS_AutoriseZero,
               u"autorise toujours la valeur zéro dans les champs de recherche");
// A threshold, registered as goEntier, unlike the switches around it in the xi group.
RESOURCESTRING(
    OptionsLibrairies_RS_SeuilSuppression,
    u"seuil pour TListe_Transactionnelle.RemoveEnsemble pour suppression 1 à 1 ou en lots");
// This option and the one for other threads are separate fields that take the same list of value
// names, so each can be set to a different reaction.
RESOURCESTRING(OptionsLibrairies_RS_AssertPrincipal,
               u"Point d'arrêt automatique sur assertion fausse (thread principal)");
RESOURCESTRING(OptionsLibrairies_RS_AssertAutre,
               u"Point d'arrêt automatique sur assertion fausse (autre thread)");
RESOURCESTRING(OptionsLibrairies_RS_AffichageTrace,
               u"Affichage du compte rendu de la lecture et écriture");
RESOURCESTRING(OptionsLibrairies_RS_VerifPostLecture, u"Déclenche une vérification postlecture");
RESOURCESTRING(OptionsLibrairies_RS_BoiteTransaction,
               u"Boite si création transaction pas en simulation côté client");
RESOURCESTRING(OptionsLibrairies_RS_BaseExemple, u"Nouvelle base considérée comme base exemple");
RESOURCESTRING(OptionsLibrairies_RS_VerifDechiffrement,
               u"Vérifier déchiffrement des chaines chiffrées lors de la lecture");
// The row uses goEntier, as the text gives -1 a meaning of its own.
RESOURCESTRING(OptionsLibrairies_RS_ProfondeurPile,
               u"Profondeur pile d'appels (-1 pour tracer la pile complète)");
RESOURCESTRING(OptionsLibrairies_RS_KeepAlive, u"Activer le keep-alive");
// The unit is part of the text only; the descriptor carries no unit, so a value of 64 is to be
// read as 64 Ko.
RESOURCESTRING(OptionsLibrairies_RS_TaillePaquets,
               u"Taille des \"paquets\" lors de l'envoi de flux (en Ko)");
// Registered as goCardinal like the two trace levels that follow, although the text mentions no
// level.
RESOURCESTRING(OptionsLibrairies_RS_TraceChargement, u"Trace des temps de transfert de flux");
RESOURCESTRING(OptionsLibrairies_RS_TraceServeur,
               u"Niveau de trace du format des échanges du composant TQvServeur");
RESOURCESTRING(OptionsLibrairies_RS_TraceClient,
               u"Niveau de trace du format des échanges du composant TQvClient");
// Zero is a special value here, not the shortest wait. Other values are in milliseconds, so 5000
// stands for five seconds.
RESOURCESTRING(
    OptionsLibrairies_RS_DelaiAttenteMax,
    u"Attente maximale par un TTimeoutInterlocuteur (milli-secondes). 0 pour une attente infinie");
RESOURCESTRING(OptionsLibrairies_RS_EmpreinteFlux,
               u"Calcule une empreinte du flux complet côté serveur");
RESOURCESTRING(OptionsLibrairies_RS_OptimisationCache,
               u"Active l'optimisation du cache pour certaines tables");
RESOURCESTRING(OptionsLibrairies_RS_TraceFluxMinimal,
               u"Activation trace de la fabrication du flux minimum");
RESOURCESTRING(OptionsLibrairies_RS_DelaiDoubleClic,
               u"Pour que l'édition de cellule fonctionne avec élément multilignes");
RESOURCESTRING(OptionsLibrairies_RS_ValiderRequetes,
               u"Les requêtes du service web sont validées par rapport au schéma");
RESOURCESTRING(OptionsLibrairies_RS_ValiderReponses,
               u"Les réponses du service web sont validées par rapport au schéma");
RESOURCESTRING(OptionsLibrairies_RS_ComparaisonsParIcu,
               u"Passe par la dll ICU pour les comparaisons de chaînes (valeur prise en compte au "
               u"démarrage uniquement)");
// The path copies the field's spelling, TolererInenxistenceJetonLogin, so a lookup has to use
// those very letters, in upper or lower case.
RESOURCESTRING(OptionsLibrairies_RS_JetonLogin,
               u"Tolérer l'inexistence du jeton login (pour tests unitaires C/S)");
RESOURCESTRING(OptionsLibrairies_RS_AffichagesVisibles, u"Force la visibilité des affichages");
RESOURCESTRING(OptionsLibrairies_RS_EspionStructure, u"Active l'espion structure VELMO");
// Its row is goEntier: the option holds an amount, not a yes or no, and the text names no unit.
RESOURCESTRING(OptionsLibrairies_RS_RalentissementArret,
               u"Ralentir temps arrêt du service Windows");
RESOURCESTRING(OptionsLibrairies_RS_ThemeActif, u"activer le thème");
RESOURCESTRING(OptionsLibrairies_RS_ChargementFichier, u"charger depuis un fichier");
// The only goChaine option of this table. It is a field separate from the switch for loading from
// a file, and no row links the two.
RESOURCESTRING(OptionsLibrairies_RS_FichierTheme, u"fichier theme à charger");
RESOURCESTRING(OptionsLibrairies_RS_ModeSombre, u"Thème sombre");
RESOURCESTRING(OptionsLibrairies_RS_SuggestionRnvp,
               u"Suggérer la saisie au format RNVP La Poste pour pays de distribution FRANCE");
// This option and the one that forces the parser are independent rows; the table does not make one
// imply the other.
RESOURCESTRING(OptionsLibrairies_RS_AutoriserParseur,
               u"Autoriser parseurAutomatique dans les listes");
RESOURCESTRING(OptionsLibrairies_RS_ForcerParseur, u"Forcer parseurAutomatique dans les listes");

// The descriptor stores a pointer to the resource, not its text, so the lookup happens at each
// call. A null pointer is a legal state, used by the rows that have no description, and gives an
// empty string.
QString DeclOption::GetDescription() const {
  return FDescription ? LoadResString(*FDescription) : QString();
}

// Callers share this single object, and the reference lets them change it. Having static storage,
// it is zeroed before its constructor runs, so a field without an initialiser of its own starts at
// zero.
TypeOptionsLibrairies &OptionsLibrairies() {
  static TypeOptionsLibrairies options;
  return options;
}

namespace {

// The field name is used twice: as text for the path and as a member access for the address, so
// trace.actif gives "trace.actif" and &o.trace.actif and the two cannot drift apart. The accessor
// captures nothing and works on the record it is given. It returns void *, so a wrong kind would
// still compile: whoever adds a row must match it to the field's type. The trailing arguments fill
// the list of value names, which stays empty when none are given.
#define OPTION(champ, genre, description, ...)                                      \
  TDescripteurOption {                                                              \
#champ, TypeGenreOption::genre, DeclOption(description),                        \
        [](TypeOptionsLibrairies & o) -> void * { return &o.champ; }, QStringList { \
      __VA_ARGS__                                                                   \
    }                                                                               \
  }

std::vector<TDescripteurOption> ConstruireTableOptions() {
  // These names are plain strings with no link to the field's type that the compiler could check,
  // so a value renamed or added there must be carried over here by hand.
  const QStringList decalages{QStringLiteral("cDecalageAucun"),
                              QStringLiteral("cDecalageAleatoire"),
                              QStringLiteral("cDecalageFixe")};
  // Shared by both assertion rows; each descriptor gets its own list object from it, so these
  // locals may end with the function.
  const QStringList assertions{QStringLiteral("cAssertStd"), QStringLiteral("cAssertAsmInt3"),
                               QStringLiteral("cAssertDialogue")};
  // A field can be found by path only if it has a row here. Renaming a field also renames its
  // path, since the macro derives one from the other, and texts that still use the old path then
  // find nothing.
  return {
      OPTION(debug, goBooleen, &OptionsLibrairies_RS_Debug),
      OPTION(trace.actif, goBooleen, &OptionsLibrairies_RS_TraceActif),
      OPTION(trace.tracerblocs, goCardinal, &OptionsLibrairies_RS_TracerBlocs),
      OPTION(xi.debugxi, goBooleen, &OptionsLibrairies_RS_DebugXi),
      OPTION(xi.decalagenumeros, goEnumeration, &OptionsLibrairies_RS_DecalageNumeros, decalages),
      OPTION(xi.verifximodifie, goBooleen, &OptionsLibrairies_RS_VerifXiModifie),
      OPTION(xi.verifindexes, goBooleen, &OptionsLibrairies_RS_VerifIndexes),
      OPTION(xi.IgnoreCheckCurrent, goBooleen, &OptionsLibrairies_RS_IgnoreCheckCurrent),
      OPTION(xi.autoriseZeroDansMasqueRecherche, goBooleen, &OptionsLibrairies_RS_AutoriseZero),
      OPTION(xi.SeuilSuppressionMultiple, goEntier, &OptionsLibrairies_RS_SeuilSuppression),
      OPTION(assertions.OptionAssertThreadPrincipal, goEnumeration,
             &OptionsLibrairies_RS_AssertPrincipal, assertions),
      OPTION(assertions.OptionAssertAutreThread, goEnumeration, &OptionsLibrairies_RS_AssertAutre,
             assertions),
      OPTION(netbase.affichageTrace, goBooleen, &OptionsLibrairies_RS_AffichageTrace),
      OPTION(netbase.verificationpostlecture, goBooleen, &OptionsLibrairies_RS_VerifPostLecture),
      OPTION(netbase.boitechecktransactionclient, goBooleen,
             &OptionsLibrairies_RS_BoiteTransaction),
      OPTION(netbase.NouvelleBaseCommeExemple, goBooleen, &OptionsLibrairies_RS_BaseExemple),
      OPTION(netbase.VerifierDechiffrementALaLecture, goBooleen,
             &OptionsLibrairies_RS_VerifDechiffrement),
      // The three trace options of the database layer carry no description.
      OPTION(database.coutVerificateurs, goBooleen, nullptr),
      OPTION(resultatbase.tracer, goBooleen, nullptr),
      OPTION(resultatbase.tracerpileappel, goBooleen, nullptr),
      OPTION(resultatbase.profondeurpileappels, goEntier, &OptionsLibrairies_RS_ProfondeurPile),
      OPTION(serveurhttp.ActiverKeepAlive, goBooleen, &OptionsLibrairies_RS_KeepAlive),
      OPTION(reseau.TaillePaquetsFlux, goCardinal, &OptionsLibrairies_RS_TaillePaquets),
      OPTION(reseau.TraceChargementBase, goCardinal, &OptionsLibrairies_RS_TraceChargement),
      OPTION(reseau.TraceFormatEchangeServeur, goCardinal, &OptionsLibrairies_RS_TraceServeur),
      OPTION(reseau.TraceFormatEchangeClient, goCardinal, &OptionsLibrairies_RS_TraceClient),
      OPTION(Interlocuteur.DelaiAttenteMax, goEntier, &OptionsLibrairies_RS_DelaiAttenteMax),
      OPTION(GestionTransfertFlux.CalculEmpreinteFluxComplet, goBooleen,
             &OptionsLibrairies_RS_EmpreinteFlux),
      OPTION(GestionTransfertFlux.OptimisationCacheActivee, goBooleen,
             &OptionsLibrairies_RS_OptimisationCache),
      OPTION(GestionTransfertFlux.TraceCalculFluxMinimal, goBooleen,
             &OptionsLibrairies_RS_TraceFluxMinimal),
      OPTION(GuiVelmo.DelaiEditabiliteDoubleClicMultilignes, goCardinal,
             &OptionsLibrairies_RS_DelaiDoubleClic),
      OPTION(ServiceWeb.ValiderRequetes, goBooleen, &OptionsLibrairies_RS_ValiderRequetes),
      OPTION(ServiceWeb.ValiderReponses, goBooleen, &OptionsLibrairies_RS_ValiderReponses),
      OPTION(ComparaisonsParIcu, goBooleen, &OptionsLibrairies_RS_ComparaisonsParIcu),
      OPTION(TolererInenxistenceJetonLogin, goBooleen, &OptionsLibrairies_RS_JetonLogin),
      OPTION(AffichagesToujoursVisibles, goBooleen, &OptionsLibrairies_RS_AffichagesVisibles),
      OPTION(EspionStructureVelmo, goBooleen, &OptionsLibrairies_RS_EspionStructure),
      OPTION(TempsRalentissementArretServiceWindows, goEntier,
             &OptionsLibrairies_RS_RalentissementArret),
      OPTION(GestionThemesVCL.themeactif, goBooleen, &OptionsLibrairies_RS_ThemeActif),
      OPTION(GestionThemesVCL.chargementdepuisfichier, goBooleen,
             &OptionsLibrairies_RS_ChargementFichier),
      OPTION(GestionThemesVCL.fichier, goChaine, &OptionsLibrairies_RS_FichierTheme),
      OPTION(GestionThemesVCL.ModeSombre, goBooleen, &OptionsLibrairies_RS_ModeSombre),
      OPTION(SuggestionSaisieFormatRNVP.Afficher, goBooleen, &OptionsLibrairies_RS_SuggestionRnvp),
      OPTION(AutoriserParseurListeAutomatique, goBooleen, &OptionsLibrairies_RS_AutoriserParseur),
      OPTION(ForcerParseurListeAutomatique, goBooleen, &OptionsLibrairies_RS_ForcerParseur),
  };
}
#undef OPTION

}  // namespace

// Built at the first call and constant afterwards. DescripteurOption relies on this: it hands out
// pointers into the table, which would dangle if the vector were rebuilt or grew.
const std::vector<TDescripteurOption> &DescripteursOptionsLibrairies() {
  static const std::vector<TDescripteurOption> table = ConstruireTableOptions();
  return table;
}

// Compares the whole path without regard to case: "TRACE.ACTIF" finds trace.actif, while the group
// name "trace" alone finds nothing. The result points into the static table, so the caller must
// not delete it and may keep it.
const TDescripteurOption *DescripteurOption(const QString &AChemin) {
  // Scans in table order and stops at the first match, so two paths that differed only in case
  // would leave the second one unreachable.
  for (const auto &d : DescripteursOptionsLibrairies())
    if (AChemin.compare(QLatin1String(d.Chemin), Qt::CaseInsensitive) == 0) return &d;
  // An unknown or empty path ends here, so callers have to test the pointer before using it.
  return nullptr;
}
