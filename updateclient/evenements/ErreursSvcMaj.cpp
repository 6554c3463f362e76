/*
 * Builds the messages of the update service's errors, carries their fields through a formatter and
 * registers their classes. The errors whose one field is a text get their three methods from a
 * macro; the others are written out because they hold a number, two fields or none. Each reading
 * method mirrors its writing method step by step, so the two must change together. The
 * registration functions run their work once per process, and a class must be registered before it
 * can be found by its name. The message of a failed connection is borrowed from the journal's
 * events, which ties this code to their table.
 */
#include "updateclient/evenements/ErreursSvcMaj.h"

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "updateclient/evenements/EvenementsSvcMaj.h"

RESOURCESTRING(ErreursSvcMaj_RS_VersionIncorrecte_S, u"La version %s n'est pas disponible.");
RESOURCESTRING(ErreursSvcMaj_RS_VersionEnCours_S,
               u"La version %s est déjà en cours de téléchargement.");
// The drive comes first and the megabytes second, the reverse of the order in which the two fields
// are serialised. With "C:" and 120 the text ends in "sur le lecteur C: est insuffisante (120 Mo
// restants)."
RESOURCESTRING(ErreursSvcMaj_RS_EspaceDisqueInsuffisant_SD,
               u"Le téléchargement a été annulé. La place disponible sur le lecteur %s est "
               u"insuffisante (%d Mo restants).");
RESOURCESTRING(ErreursSvcMaj_RS_TypeMimeNonValide, u"Le Type Mime n'est pas valide : %s");
RESOURCESTRING(ErreursSvcMaj_RS_FichierNonSigne,
               u"Le fichier reçu n'est pas correctement signé. Code Erreur : %s");
// Detail follows the full stop as a sentence of its own; when it is empty the message ends with
// the space before it.
RESOURCESTRING(ErreursSvcMaj_RS_ErreurInstallation,
               u"Au moins un processus en exécution empêche le lancement de l'installation. %s");
RESOURCESTRING(ErreursSvcMaj_RS_ErreurSignature,
               u"Le service de mise à jour ne peut pas vérifier les signatures numériques des "
               u"exécutables qu'il télécharge sur ce poste. Veuillez effectuer les mises à jour "
               u"Windows.");

// Each error: its message, then its fields after TErreur's.
#define VELMO_CHAMP_TEXTE(Classe, Champ, Ressource)                  \
  void Classe::GetMessage(QString &AMessage) {                       \
    AMessage = Format(Ressource, Champ);                             \
  }                                                                  \
  void Classe::Serialiser(const ComPtr<IFormatter> &AFormateur,      \
                          TypeClasseFormatSerialisation AFormat) {   \
    TErreur::Serialiser(AFormateur, AFormat);                        \
    AFormateur->WriteString(Champ);                                  \
  }                                                                  \
  void Classe::Deserialiser(const ComPtr<IFormatter> &AFormateur,    \
                            TypeClasseFormatSerialisation AFormat) { \
    TErreur::Deserialiser(AFormateur, AFormat);                      \
    AFormateur->ReadString(Champ);                                   \
  }

// The macro fits only a class whose single own field is a QString, since it calls WriteString and
// ReadString on it. TSvcMajErreurFichierNonSigne qualifies because its CodeErreur is a text, while
// the CodeErreur of TSvcMajErreurConnecWinHttp is an integer and needs its own methods.
VELMO_CHAMP_TEXTE(TSvcMajErreurVersionInexistante, NumeroVersion,
                  ErreursSvcMaj_RS_VersionIncorrecte_S)
VELMO_CHAMP_TEXTE(TSvcMajErreurVersionEnCours, NumeroVersion, ErreursSvcMaj_RS_VersionEnCours_S)
VELMO_CHAMP_TEXTE(TSvcMajErreurFichierNonSigne, CodeErreur, ErreursSvcMaj_RS_FichierNonSigne)
VELMO_CHAMP_TEXTE(TSvcMajErreurInstallation, Detail, ErreursSvcMaj_RS_ErreurInstallation)
#undef VELMO_CHAMP_TEXTE

void TSvcMajErreurConnecWinHttp::GetMessage(QString &AMessage) {
  // The wording lives only in the event's resource: code 5 gives "Connexion internet impossible.
  // Erreur http 5." The temporary event lasts until the end of this statement. Making it also
  // registers the event classes if that has not been done yet.
  CreerEvenementErrConnecWinHttp(CodeErreur)->GetMessageEvenement(AMessage);
}
void TSvcMajErreurConnecWinHttp::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                            TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(AFormateur, AFormat);
  // AFormat goes to TErreur alone; the code is written the same way for each format.
  AFormateur->WriteInteger(CodeErreur);
}
void TSvcMajErreurConnecWinHttp::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                              TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(AFormateur, AFormat);
  CodeErreur = AFormateur->ReadInteger();
}

void TSvcMajErreurPlaceDisqueInsuffisante::GetMessage(QString &AMessage) {
  AMessage = Format(ErreursSvcMaj_RS_EspaceDisqueInsuffisant_SD, Lecteur, MoRestants);
}
void TSvcMajErreurPlaceDisqueInsuffisante::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                                      TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(AFormateur, AFormat);
  AFormateur->WriteInteger(MoRestants);
  AFormateur->WriteString(Lecteur);
}
void TSvcMajErreurPlaceDisqueInsuffisante::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                                        TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(AFormateur, AFormat);
  MoRestants = AFormateur->ReadInteger();
  AFormateur->ReadString(Lecteur);
}

// Only the type is shown. The body of the answer stays out of the message and is had through
// GetContenuReponse.
void TSvcMajErreurTypeMimeNonValide::GetMessage(QString &AMessage) {
  AMessage = Format(ErreursSvcMaj_RS_TypeMimeNonValide, TypeMime);
}
void TSvcMajErreurTypeMimeNonValide::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                                TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(AFormateur, AFormat);
  // Both fields are texts, so exchanging these two lines, or the two reads below, would still
  // compile but put the type in the place of the body.
  AFormateur->WriteString(TypeMime);
  AFormateur->WriteString(ContenuReponse);
}
void TSvcMajErreurTypeMimeNonValide::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                                  TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(AFormateur, AFormat);
  AFormateur->ReadString(TypeMime);
  AFormateur->ReadString(ContenuReponse);
}

// The text has no placeholder, so it is assigned without Format. The class adds no field and
// therefore keeps the serialisation of TErreur.
void TSvcMajErreurSignature::GetMessage(QString &AMessage) {
  AMessage = ErreursSvcMaj_RS_ErreurSignature;
}

void EnregistrerErreursSvcMaj() {
  static const bool fait = [] {
    EnregistrerMetaInfoSerialisation();
    EnregistrerObjetSerialisable();
    EnregistrerResultats();
    // The elements of a braced list are evaluated from left to right, so the classes are
    // registered in the order written here. Sorting the list would change that order.
    const TClass classes[] = {
        EnregistrerClasseSerialisable<TSvcMajErreurVersionInexistante, TErreur>(
            "TSvcMajErreurVersionInexistante"),
        EnregistrerClasseSerialisable<TSvcMajErreurConnecWinHttp, TErreur>(
            "TSvcMajErreurConnecWinHttp"),
        EnregistrerClasseSerialisable<TSvcMajErreurInstallation, TErreur>(
            "TSvcMajErreurInstallation"),
        EnregistrerClasseSerialisable<TSvcMajErreurVersionEnCours, TErreur>(
            "TSvcMajErreurVersionEnCours"),
        EnregistrerClasseSerialisable<TSvcMajErreurTypeMimeNonValide, TErreur>(
            "TSvcMajErreurTypeMimeNonValide"),
        EnregistrerClasseSerialisable<TSvcMajErreurFichierNonSigne, TErreur>(
            "TSvcMajErreurFichierNonSigne"),
        EnregistrerClasseSerialisable<TSvcMajErreurPlaceDisqueInsuffisante, TErreur>(
            "TSvcMajErreurPlaceDisqueInsuffisante"),
        EnregistrerClasseSerialisable<TSvcMajErreurSignature, TErreur>("TSvcMajErreurSignature"),
    };
    ComPtr<IMetaInfoClasse> meta;
    // A second pass, so that all the error classes are registered before the meta-information of
    // the first one is asked for.
    for (const TClass &classe : classes) TObjetSerialisable::ObtenirMetaInfoClasse(classe, meta);
    return true;
  }();
  (void)fait;
}

void EnregistrerErreursEtEvenementsSvcMaj() {
  EnregistrerErreursSvcMaj();
  EnregistrerEvenementsSvcMaj();
}

// It can be mixed with the immediate registration in one process: EnregistrerEvenementsSvcMaj has
// its own guard, so the deferred call does nothing if the events are already declared.
void EnregistrerErreursSvcMajEtEvenementsAuBesoin() {
  static const bool fait = [] {
    EnregistrerErreursSvcMaj();
    // The journal's events arrive only as text that the journal's reader looks up by class
    // name, or are made by CreerEvenementSvcMaj, which declares them itself: their many classes
    // are declared at the first name the registry does not know.
    TSingletonMetaInfo::DeclarerAuBesoin(&EnregistrerEvenementsSvcMaj);
    return true;
  }();
  (void)fait;
}
