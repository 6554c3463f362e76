/*
 * Describes the methods and parameters of an invocable service, and checks a description received
 * from a peer against the local one. A method is either read from a stream or built from type
 * information; both ways end in CalculerDisposition, which derives effective modes, offsets and
 * positions. Local declarations come from a factory registered for the GUID or, failing that, from
 * generated type information, and a shared copy is cached under a process-wide lock. The check
 * compares the two descriptions place by place and stops at the first difference.
 * InfoServiceLocaleConforme then returns a fresh local description that takes over the peer's
 * authorisations and, on request, some of its serialisers.
 */
#include "serialisation/services/InfoServiceInvocable.h"

#include <algorithm>
#include <map>
#include <vector>

#include "core/texte/ComparaisonLocale.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"
#include "serialisation/invocateurs/InterfacesGenerees.h"

RESOURCESTRING(InfoServiceInvocable_RS_IndiceMethode_D, u"Indice de méthode hors limites (%1)");
RESOURCESTRING(InfoServiceInvocable_RS_NonConforme_SS,
               u"La description du service %1 ne correspond pas à sa déclaration locale : %2");

namespace {
// Given to a service read in the V1 form, which carries no authorisations at service level.
constexpr int32_t AutorisationsLectureV1 = 256;
// IInterface's three methods come first in every description, without parameters.
const char *const MethodesIInterface[] = {"QueryInterface", "_AddRef", "_Release"};

// These three helpers keep each element's opening and closing paired around one value. Names are
// read as Latin-1, so they must stay within that set.
void ElementEntier(const ComPtr<IFormatter> &f, const char *nom, int32_t valeur) {
  f->BeginWriteElement(QString::fromLatin1(nom));
  f->WriteInteger(valeur);
  f->EndWriteElement();
}
void ElementTexte(const ComPtr<IFormatter> &f, const char *nom, const QString &valeur) {
  f->BeginWriteElement(QString::fromLatin1(nom));
  f->WriteString(valeur);
  f->EndWriteElement();
}
void ElementBooleen(const ComPtr<IFormatter> &f, const char *nom, bool valeur) {
  f->BeginWriteElement(QString::fromLatin1(nom));
  f->WriteBoolean(valeur);
  f->EndWriteElement();
}
}  // namespace

// -- Methods --

void TInfoMethodeServiceInvocable::CalculerDisposition() {
  // The interception frame: result slot, saved frame pointer, return address, then arguments.
  constexpr int32_t DebutArguments = 12;
  // The size starts again from 0 and the modes from ModesAPriori, so the layout can be computed
  // again after a change. Example with a result in a register, a 4-byte value and a reference: the
  // interface is at 12, the parameters at 16 and 20, and TaillePile ends at 12.
  TaillePile = 0;
  for (auto *p : Parametres) {
    TypeModesParametre modes = p->ModesAPriori;
    // Taken out first because the next test compares the whole set of modes: with this mark left
    // in, a small constant set would not be recognised and would stay by reference.
    modes.Exclude(mpRegles32En64);
    // Small constant parameters travel by value.
    if (modes == TypeModesParametre{mpEntrant, mpParReference} && p->TientDansRegistre())
      modes = TypeModesParametre{mpEntrant};
    p->Modes = modes;
  }
  int32_t suivant = 0;
  auto placer = [&](TInfoParametreServiceInvocable *p) {
    // The offset is taken before the size grows, so parameters follow one another in the order of
    // the calls to placer. A reference takes 4 bytes whatever the size of its type.
    p->Offset = TaillePile + DebutArguments;
    TaillePile += p->Modes.Contains(mpParReference) ? 4 : p->TailleSurPile();
  };
  // The result, when there is one, must be the first parameter; it is laid out apart from the
  // others.
  if (AvecValeurRetour && Parametres.Nombre() > 0) {
    TInfoParametreServiceInvocable *resultat = Parametres[0];
    // Such a result uses the slot at offset 0 and no stack, and it is no longer a reference.
    if (resultat->PasseParRegistre()) {
      resultat->Offset = 0;
      if (resultat->Modes == TypeModesParametre{mpSortant, mpParReference})
        resultat->Modes = TypeModesParametre{mpSortant};
    } else {
      // Any other result is placed before the interface pointer. A result by reference is thus at
      // 12, the interface at 16 and the first true parameter at 20.
      placer(resultat);
    }
    suivant = 1;
  }
  OffsetInterface = TaillePile + DebutArguments;
  TaillePile += 4;
  for (int32_t i = suivant; i < Parametres.Nombre(); ++i) placer(Parametres[i]);
  // A stub's frame: the result at 0, the parameters from 1.
  const int32_t decalage = AvecValeurRetour ? 0 : 1;
  // With a result, index 0 stays 0 and the first true parameter is 1. Without one, index 0 becomes
  // 1, so position 0 remains reserved for a result in both cases.
  for (int32_t i = 0; i < Parametres.Nombre(); ++i) Parametres[i]->Position = i + decalage;
}

bool TInfoMethodeServiceInvocable::RetourDansRegistre() const {
  return AvecValeurRetour && Parametres.Nombre() > 0 && Parametres[0]->PasseParRegistre();
}

namespace {
// Follows a path of indices: the first picks a parameter's container, each further one a
// sub-container of the last found. The path {2, 0} is the first sub-container of the third
// parameter. An empty path, an index out of range or a missing container gives nullptr.
TConteneurParametre *Suivre(const std::vector<TConteneurParametre *> &conteneurs,
                            const QList<int32_t> &chemin) {
  if (chemin.isEmpty() || chemin[0] < 0 || static_cast<std::size_t>(chemin[0]) >= conteneurs.size())
    return nullptr;
  TConteneurParametre *c = conteneurs[static_cast<std::size_t>(chemin[0])];
  for (qsizetype i = 1; c && i < chemin.size(); ++i) {
    if (chemin[i] < 0 || chemin[i] >= c->GetNombreSousConteneurs()) return nullptr;
    c = c->GetSousConteneur(chemin[i]);
  }
  return c;
}
}  // namespace

void TInfoMethodeServiceInvocable::Coupler(
    const std::vector<TConteneurParametre *> &AConteneurs) const {
  for (const auto &couplage : InfoCouplages) {
    TConteneurParametre *utilisateur = Suivre(AConteneurs, couplage.CheminParamUtilisateur);
    TConteneurParametre *utilise = Suivre(AConteneurs, couplage.CheminParamUtilise);
    // A coupling is made only if both ends were found; otherwise it is skipped and the others
    // still apply.
    if (utilisateur && utilise) utilisateur->CouplerAvec(utilise);
  }
}

// Offsets and stack size are not written, since the reader computes them again. The order of the
// fields must match Deserialiser.
void TInfoMethodeServiceInvocable::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                              TypeClasseFormatSerialisation AFormat) {
  AFormateur->WriteString(Nom);
  AFormateur->WriteBoolean(AvecValeurRetour);
  AFormateur->WriteInteger(AutorisationsSpeciales);
  Parametres.Ecrire(AFormateur, AFormat);
  AFormateur->WriteInteger(static_cast<int32_t>(InfoCouplages.size()));
  for (const auto &c : InfoCouplages) {
    AFormateur->WriteIntegers(c.CheminParamUtilisateur);
    AFormateur->WriteIntegers(c.CheminParamUtilise);
  }
}

void TInfoMethodeServiceInvocable::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                                TypeClasseFormatSerialisation AFormat) {
  AFormateur->ReadString(Nom);
  AvecValeurRetour = AFormateur->ReadBoolean();
  AutorisationsSpeciales = AFormateur->ReadInteger();
  Parametres.Lire(AFormateur, AFormat);
  InfoCouplages.clear();
  const int32_t nombre = AFormateur->ReadInteger();
  // The count comes from the stream, so it is checked before it drives the loop.
  VerifierNombreLu(AFormateur, nombre);
  for (int32_t i = 0; i < nombre; ++i) {
    TypeInfoCouplageParametresServiceInvocable c;
    AFormateur->ReadIntegers(c.CheminParamUtilisateur);
    AFormateur->ReadIntegers(c.CheminParamUtilise);
    InfoCouplages.append(c);
  }
  // Must come after AvecValeurRetour and the parameters have been read, as the layout depends on
  // both.
  CalculerDisposition();
}

void TInfoMethodeServiceInvocable::SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                                                TypeClasseFormatSerialisation AFormat) {
  AFormateur->WriteString(Nom);
  AFormateur->WriteInteger(TaillePile);
  AFormateur->WriteBoolean(RetourDansRegistre());
  AFormateur->WriteInteger(AutorisationsSpeciales);
  // The peer's frame has no result slot: its offsets are 4 lower.
  AFormateur->WriteInteger(OffsetInterface == 0 ? 0 : OffsetInterface - 4);
  Parametres.Ecrire(AFormateur, AFormat);
}

void TInfoMethodeServiceInvocable::DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                                                  TypeClasseFormatSerialisation AFormat) {
  AFormateur->ReadString(Nom);
  // These values are read only to move the stream forward to the next field.
  AFormateur->ReadInteger();  // the layout is computed again
  AFormateur->ReadBoolean();
  AutorisationsSpeciales = AFormateur->ReadInteger();
  AFormateur->ReadInteger();
  Parametres.Lire(AFormateur, AFormat);
  // The V1 form does not say whether there is a result, so it is recognised by the name of the
  // first parameter, the very name TInfoServiceInvocableAuto gives it. The case must match.
  AvecValeurRetour = Parametres.Nombre() > 0 && Parametres[0]->Nom == QLatin1String("Result");
  CalculerDisposition();
}

// Writes named elements, derived values included, whereas the forms above write bare values in a
// fixed order.
void TInfoMethodeServiceInvocable::SerialiserPourTrace(const ComPtr<IFormatter> &AFormateur,
                                                       TypeClasseFormatSerialisation AFormat) {
  const auto &f = AFormateur;
  ElementTexte(f, "Classe", ClassName());
  ElementTexte(f, "Nom", Nom);
  ElementBooleen(f, "AvecValeurRetour", AvecValeurRetour);
  ElementEntier(f, "TaillePile", TaillePile);
  ElementEntier(f, "AutorisationsSpeciales", AutorisationsSpeciales);
  ElementEntier(f, "OffsetInterface", OffsetInterface);
  f->BeginWriteElement(QStringLiteral("MasqueSse"));
  f->WriteByte(MasqueSse);
  f->EndWriteElement();
  Parametres.Tracer(f, AFormat, QStringLiteral("Parametres"));
  f->BeginWriteElement(QStringLiteral("InfoCouplages"));
  for (const auto &c : InfoCouplages) {
    f->BeginWriteElement(QStringLiteral("InfoCouplage"));
    f->BeginWriteElement(QStringLiteral("CheminParamUtilisateur"));
    f->WriteIntegers(c.CheminParamUtilisateur);
    f->EndWriteElement();
    f->BeginWriteElement(QStringLiteral("CheminParamUtilise"));
    f->WriteIntegers(c.CheminParamUtilise);
    f->EndWriteElement();
    f->EndWriteElement();
  }
  f->EndWriteElement();
}

// -- Services --

TInfoServiceInvocable::~TInfoServiceInvocable() {
  // The methods are held by plain pointers that this object owns, so they have to be freed here.
  SetNombreMethodes(0);
}

// Shrinks from the end and keeps the first methods as they are: going from 5 to 3 frees indices 4
// and 3, and pointers obtained for those become invalid. A negative count is treated as 0.
void TInfoServiceInvocable::SetNombreMethodes(int32_t ANombre) {
  const auto nombre = static_cast<std::size_t>(ANombre < 0 ? 0 : ANombre);
  while (methodes_.size() > nombre) {
    TInfoMethodeServiceInvocable *m = methodes_.back();
    methodes_.pop_back();
    m->Free();
  }
  // With the room reserved beforehand, push_back has no memory to allocate, so a method just
  // created cannot be lost to a failed allocation.
  methodes_.reserve(nombre);
  while (methodes_.size() < nombre) methodes_.push_back(Creer<TInfoMethodeServiceInvocable>());
}

TInfoMethodeServiceInvocable *TInfoServiceInvocable::GetMethode(int32_t AIndice) {
  if (AIndice < 0 || AIndice >= GetNombreMethodes())
    throw Exception(LoadResString(InfoServiceInvocable_RS_IndiceMethode_D).arg(AIndice));
  return methodes_[static_cast<std::size_t>(AIndice)];
}

// Case is ignored and the first match wins; an unknown name gives nullptr, whereas GetMethode
// throws on a bad index.
TInfoMethodeServiceInvocable *TInfoServiceInvocable::GetMethodeParNom(const QString &ANom) {
  for (auto *m : methodes_)
    if (ComparerChainesLocale(m->Nom, ANom, NORM_IGNORECASE) == 0) return m;
  return nullptr;
}

// Without AStrict, a parameter that is both in and out is tolerated and only a pure output, such
// as a result, gives false. With it, any output does. The test reads the effective modes, so the
// layout must have been computed.
bool TInfoServiceInvocable::SansParametreSortant(bool AStrict) {
  for (auto *m : methodes_)
    for (auto *p : m->Parametres)
      if (p->Modes.Contains(mpSortant) && (AStrict || !p->Modes.Contains(mpEntrant))) return false;
  return true;
}

void TInfoServiceInvocable::LireMethodes(const ComPtr<IFormatter> &AFormateur,
                                         TypeClasseFormatSerialisation AFormat) {
  const int32_t nombre = AFormateur->ReadInteger();
  VerifierNombreLu(AFormateur, nombre);
  // Emptied before being resized, so that each method is read into a new object and nothing
  // remains of an earlier description.
  SetNombreMethodes(0);
  SetNombreMethodes(nombre);
  for (auto *m : methodes_) AFormat->Deserialiser(m, AFormateur);
}

void TInfoServiceInvocable::Serialiser(const ComPtr<IFormatter> &AFormateur,
                                       TypeClasseFormatSerialisation AFormat) {
  AFormateur->WriteGuid(GuidService);
  AFormateur->WriteString(NomService);
  AFormateur->WriteInteger(AutorisationsSpeciales);
  AFormateur->WriteInteger(GetNombreMethodes());
  for (auto *m : methodes_) AFormat->Serialiser(m, AFormateur);
}

void TInfoServiceInvocable::Deserialiser(const ComPtr<IFormatter> &AFormateur,
                                         TypeClasseFormatSerialisation AFormat) {
  AFormateur->ReadGuid(GuidService);
  AFormateur->ReadString(NomService);
  AutorisationsSpeciales = AFormateur->ReadInteger();
  LireMethodes(AFormateur, AFormat);
}

void TInfoServiceInvocable::SerialiserV1(const ComPtr<IFormatter> &AFormateur,
                                         TypeClasseFormatSerialisation AFormat) {
  AFormateur->WriteGuid(GuidService);
  AFormateur->WriteString(NomService);
  // The service's authorisations are left out here, which is why DeserialiserV1 assigns a constant
  // instead of reading them.
  AFormateur->WriteInteger(GetNombreMethodes());
  for (auto *m : methodes_) AFormat->Serialiser(m, AFormateur);
}

void TInfoServiceInvocable::DeserialiserV1(const ComPtr<IFormatter> &AFormateur,
                                           TypeClasseFormatSerialisation AFormat) {
  AFormateur->ReadGuid(GuidService);
  AFormateur->ReadString(NomService);
  AutorisationsSpeciales = AutorisationsLectureV1;
  LireMethodes(AFormateur, AFormat);
}

void TInfoServiceInvocable::SerialiserPourTrace(const ComPtr<IFormatter> &AFormateur,
                                                TypeClasseFormatSerialisation AFormat) {
  const auto &f = AFormateur;
  f->BeginWriteElement(QStringLiteral("GuidService"));
  f->WriteGuid(GuidService);
  f->EndWriteElement();
  ElementTexte(f, "NomService", NomService);
  ElementEntier(f, "AutorisationsSpeciales", AutorisationsSpeciales);
  f->BeginWriteElement(QStringLiteral("Methodes"));
  for (auto *m : methodes_) {
    f->BeginWriteElement(QStringLiteral("Methode"));
    AFormat->Serialiser(m, f);
    f->EndWriteElement();
  }
  f->EndWriteElement();
}

// -- From type information --

TypeModesParametre ModesDeclares(TParamFlags AFlags, const TTypeInfo *AType) {
  // Remembered before the flag is removed, because the tests below compare whole sets of flags. A
  // constant open array is thus {mpEntrant}, while a constant integer is {mpEntrant,
  // mpParReference} until CalculerDisposition finds that it fits a register. A combination not
  // listed leaves the modes empty.
  const bool tableauOuvert = AFlags.Contains(pfArray);
  AFlags.Exclude(pfArray);  // marks the type, not the passing
  TypeModesParametre modes;
  if (AFlags.Empty())
    modes = {mpEntrant};
  else if (AFlags == TParamFlags{pfAddress})
    modes = {mpEntrant, mpSortant};
  else if (AFlags == TParamFlags{pfVar})
    modes = {mpEntrant, mpSortant, mpParReference};
  else if (AFlags == TParamFlags{pfConst})
    modes = tableauOuvert || (AType && AType->Kind == tkFloat)
                ? TypeModesParametre{mpEntrant}
                : TypeModesParametre{mpEntrant, mpParReference};
  else if (AFlags == TParamFlags{pfOut} || AFlags == TParamFlags{pfResult})
    modes = {mpSortant, mpParReference};
  // Added on top of the passing modes; CalculerDisposition takes it out again from the effective
  // ones.
  if (AType && AType->Kind == tkSet && !tableauOuvert) modes.Include(mpRegles32En64);
  return modes;
}

TInfoServiceInvocableAuto::TInfoServiceInvocableAuto(const TTypeInfo *ATypeInfo) {
  GuidService = ATypeInfo->Guid;
  NomService = ATypeInfo->Nom;
  // IInterface's methods hold indices 0 to 2, so an interface that declares eight methods gives 11
  // and its first one has index 3.
  SetNombreMethodes(static_cast<int32_t>(3 + ATypeInfo->Methodes.size()));
  for (int32_t i = 0; i < 3; ++i) GetMethode(i)->Nom = QString::fromLatin1(MethodesIInterface[i]);
  int32_t indice = 3;
  for (const TMethodeInterface &declaree : ATypeInfo->Methodes) {
    TInfoMethodeServiceInvocable *m = GetMethode(indice++);
    m->Nom = declaree.Nom;
    // Added before the declared parameters, because CalculerDisposition expects the result at
    // index 0.
    if (declaree.Resultat) {
      m->AvecValeurRetour = true;
      ComPtr<ISerialisateurParametre> s;
      FabriqueSerialisateurParametre(declaree.Resultat, {}, s);
      m->Parametres.Ajouter(Creer<TInfoParametreServiceInvocable>(
          QStringLiteral("Result"), TypeModesParametre{mpSortant, mpParReference}, s));
    }
    for (const TParametreMethode &p : declaree.Parametres) {
      ComPtr<ISerialisateurParametre> s;
      if (p.Flags.Contains(pfArray))
        s = SerialiserTableauOuvert(p.Type);
      else
        FabriqueSerialisateurParametre(p.Type, {}, s);
      m->Parametres.Ajouter(
          Creer<TInfoParametreServiceInvocable>(p.Nom, ModesDeclares(p.Flags, p.Type), s));
    }
    // Only once every parameter is in place, since each offset depends on those before it.
    m->CalculerDisposition();
  }
}

// -- Check against the local declaration --

namespace {
// One lock covers both maps, so that replacing a factory and forgetting the description it made is
// a single step for other threads.
struct TDeclarationsLocales {
  TMutex verrou;
  std::map<TGUID, TypeFabriqueInfoServiceLocale> fabriques VELMO_GUARDED_BY(verrou);
  std::map<TGUID, ComPtr<IInfoServiceInvocable>> cache VELMO_GUARDED_BY(verrou);
};
TDeclarationsLocales &DeclarationsLocales() {
  // The language runs this initialisation once even if several threads arrive together. As the
  // object is never destroyed, it can still be used while other static objects are being
  // destroyed.
  static auto *d = new TDeclarationsLocales();  // lives as long as the process
  return *d;
}
}  // namespace

void DeclarerInfoServiceLocale(const TGUID &AGuid, TypeFabriqueInfoServiceLocale AFabrique) {
  TDeclarationsLocales &d = DeclarationsLocales();
  TVerrou garde(d.verrou);
  d.fabriques[AGuid] = AFabrique;
  // The next InfoServiceLocale builds the description again with the new factory; callers that
  // already hold the old one keep it.
  d.cache.erase(AGuid);
}

ComPtr<IInfoServiceInvocable> CreerInfoServiceLocale(const TGUID &AGuid) {
  TDeclarationsLocales &d = DeclarationsLocales();
  TypeFabriqueInfoServiceLocale fabrique = nullptr;
  {
    // The lock covers only the lookup. The factory runs without it and may therefore declare or
    // look up other services itself.
    TVerrou garde(d.verrou);
    auto it = d.fabriques.find(AGuid);
    if (it != d.fabriques.end()) fabrique = it->second;
  }
  // A registered factory takes precedence over generated type information. With neither, the
  // result is nil.
  if (fabrique) return fabrique();
  const TInterfaceGeneree *generee = InterfaceGeneree(AGuid);
  if (!generee) return {};
  return CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(generee->Type);
}

ComPtr<IInfoServiceInvocable> InfoServiceLocale(const TGUID &AGuid) {
  TDeclarationsLocales &d = DeclarationsLocales();
  {
    TVerrou garde(d.verrou);
    auto it = d.cache.find(AGuid);
    if (it != d.cache.end()) return it->second;
  }
  ComPtr<IInfoServiceInvocable> info = CreerInfoServiceLocale(AGuid);
  if (!info) return {};
  TVerrou garde(d.verrou);
  // Two threads may both have built a description in the meantime. emplace keeps the first one
  // stored, so both return the same object and the other copy is dropped. The result is shared and
  // should not be modified.
  return d.cache.emplace(AGuid, info).first->second;
}

void ReprendreAutorisations(const ComPtr<IInfoServiceInvocable> &ADestination,
                            const ComPtr<IInfoServiceInvocable> &ASource) {
  ADestination->SetAutorisationsSpeciales(ASource->GetAutorisationsSpeciales());
  // The smaller count keeps both indices in range. After a successful check the two counts are
  // equal and every method is covered.
  const int32_t n = std::min(ADestination->GetNombreMethodes(), ASource->GetNombreMethodes());
  for (int32_t i = 0; i < n; ++i)
    ADestination->GetMethode(i)->AutorisationsSpeciales =
        ASource->GetMethode(i)->AutorisationsSpeciales;
}

namespace {
// Returns false so that a check can set its reason and leave in a single return statement.
bool Refuser(QString &raison, const QString &texte) {
  raison = texte;
  return false;
}

// A parameter of the local declaration that takes the peer's serialiser, once the whole check
// has passed.
struct TSerialisateurDuPair {
  // A plain pointer into the local description, which must stay alive until the serialiser has
  // been replaced.
  TInfoParametreServiceInvocable *local;
  ComPtr<ISerialisateurParametre> recu;
};

// The check against ALocale, the local declaration of ARecue's GUID (nil: none). With AGardes, the
// parameters whose local serialiser asks for the peer's copy (a callback's) are listed there:
// the check has just found the local serialiser's class, so no cast from the interface is needed.
bool EstConformeA(IInfoServiceInvocable *ARecue, IInfoServiceInvocable *ALocale, QString &ARaison,
                  std::vector<TSerialisateurDuPair> *AGardes) {
  if (!ARecue) return Refuser(ARaison, QStringLiteral("aucune description"));
  if (!ALocale) return Refuser(ARaison, QStringLiteral("service non déclaré localement"));
  if (ALocale->GetNombreMethodes() != ARecue->GetNombreMethodes())
    return Refuser(ARaison, QStringLiteral("nombre de méthodes"));
  for (int32_t i = 0; i < ALocale->GetNombreMethodes(); ++i) {
    TInfoMethodeServiceInvocable *l = ALocale->GetMethode(i);
    TInfoMethodeServiceInvocable *r = ARecue->GetMethode(i);
    // The place is written only for a refusal: every connection checks each description it is
    // sent, and they conform.
    const auto ou = [i] { return QStringLiteral("méthode %1").arg(i); };
    if (l->Nom != r->Nom) return Refuser(ARaison, ou() + QStringLiteral(", nom ") + r->Nom);
    // The layout follows from the parameters, compared below.
    if (l->AvecValeurRetour != r->AvecValeurRetour)
      return Refuser(ARaison, ou() + QStringLiteral(", résultat"));
    if (l->Parametres.Nombre() != r->Parametres.Nombre())
      return Refuser(ARaison, ou() + QStringLiteral(", nombre de paramètres"));
    for (int32_t j = 0; j < l->Parametres.Nombre(); ++j) {
      TInfoParametreServiceInvocable *pl = l->Parametres[j];
      TInfoParametreServiceInvocable *pr = r->Parametres[j];
      const auto param = [&] { return ou() + QStringLiteral(", paramètre ") + pl->Nom; };
      if (pl->Nom != pr->Nom) return Refuser(ARaison, param() + QStringLiteral(", nom"));
      // Both sides derive their offsets by the same computation, so a difference here also reveals
      // a type of another size earlier in the method.
      if (pl->Modes != pr->Modes || pl->Offset != pr->Offset)
        return Refuser(ARaison, param() + QStringLiteral(", modes"));
      auto *sl = dynamic_cast<TSerialisateurParametre *>(pl->Serialisateur().get());
      ISerialisateurParametre *sr = pr->Serialisateur().get();
      // When the local parameter has no TSerialisateurParametre, the peer's must have no
      // serialiser at all; otherwise the local one decides whether the forms match.
      const bool memeForme = sl ? sl->AMemeForme(sr) : !sr;
      if (!memeForme) return Refuser(ARaison, param() + QStringLiteral(", sérialisateur"));
      // Of the same form means of the same class: the peer's copy is one of those too.
      if (AGardes && sl && sl->GarderCeluiDuPair()) AGardes->push_back({pl, pr->Serialisateur()});
    }
  }
  return true;
}

[[noreturn]] void RefuserDescription(const ComPtr<IInfoServiceInvocable> &ARecue,
                                     const QString &ARaison) {
  QString nom;
  // Without a description there is no name to ask for, and the message shows an empty one.
  if (ARecue) ARecue->GetNomService(nom);
  throw Exception(LoadResString(InfoServiceInvocable_RS_NonConforme_SS).arg(nom, ARaison));
}
}  // namespace

// Reports a mismatch through its result and ARaison instead of throwing, and compares with the
// shared declaration, which it leaves unchanged.
bool EstConformeADeclaration(const ComPtr<IInfoServiceInvocable> &ARecue, QString &ARaison) {
  if (!ARecue) return Refuser(ARaison, QStringLiteral("aucune description"));
  TGUID guid;
  ARecue->GetGuid(guid);
  return EstConformeA(ARecue.get(), InfoServiceLocale(guid).get(), ARaison, nullptr);
}

ComPtr<IInfoServiceInvocable> InfoServiceLocaleConforme(const ComPtr<IInfoServiceInvocable> &ARecue,
                                                        bool AAvecSerialisateursDuPair) {
  // The fresh declaration is both what the check compares with and what is returned: one copy
  // built instead of the shared one and then this one.
  ComPtr<IInfoServiceInvocable> locale;
  // With no description received, locale stays nil and the check below refuses before either
  // pointer is used.
  if (ARecue) {
    TGUID guid;
    ARecue->GetGuid(guid);
    locale = CreerInfoServiceLocale(guid);
  }
  QString raison;
  std::vector<TSerialisateurDuPair> gardes;
  if (!EstConformeA(ARecue.get(), locale.get(), raison,
                    AAvecSerialisateursDuPair ? &gardes : nullptr))
    RefuserDescription(ARecue, raison);
  // Reached only when the descriptions conform, since RefuserDescription never returns.
  // Authorisations are not part of the comparison: the peer's values simply replace the local
  // ones.
  ReprendreAutorisations(locale, ARecue);
  // Applied after the whole check, and to a description built for this call. Without
  // AAvecSerialisateursDuPair the list is empty and the local serialisers stay.
  for (const TSerialisateurDuPair &g : gardes) g.local->SetSerialisateur(g.recu);
  return locale;
}

// The throwing form of EstConformeADeclaration, for callers that need no description back.
void VerifierInfoServiceInvocable(const ComPtr<IInfoServiceInvocable> &ARecue) {
  QString raison;
  if (!EstConformeADeclaration(ARecue, raison)) RefuserDescription(ARecue, raison);
}
