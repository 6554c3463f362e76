// Invocable-service descriptions read from a peer, then parameter values read through them. The
// first byte chooses the form (full or compact), the description follows; the byte after it
// chooses a method whose parameters are read from the rest, written again and released.
// Property: every input is read or refused with the framework's exception; nothing else escapes,
// and no allocation is sized by a count or a size the bytes cannot carry.
#include <array>
#include <memory>
#include <span>
#include <vector>

#include <QBuffer>

#include "core/objets/ObjetPossede.h"
#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/GrainesGenerees.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/rtti/Descriptions.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "serialisation/objets/MetaInfo.h"
#include "serialisation/objets/ObjetSerialisable.h"
#include "serialisation/services/InfoServiceInvocable.h"

namespace {
// Mixes a number, a text and a fixed-size array, so that one record leads through three kinds of
// field.
struct TLigneFuzz {
  int32_t Numero = 0;
  QString Texte;
  std::array<int16_t, 2> Deux{};
};
// No class here implements it: only its description serves, to write the seeds. Its two methods
// bring together a result, const, var and out parameters, an array of records, an open array, an
// interface and a GUID.
struct IServiceFuzz : IInterface {
  DECLARE_IID(IInterface, "{5A0C7E21-9D34-4B6F-8E12-3F7A1C9B2D01}");
  virtual QString Un(const QString &ATexte, std::vector<TLigneFuzz> &ALignes) = 0;
  virtual void Deux(std::span<const double> AValeurs, const ComPtr<IInterface> &AService,
                    TGUID &AGuid) = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(TLigneFuzz);
// The fields are described in the order in which EcrireGraines writes them for each line.
RTTI_DECRIRE_TYPE(TLigneFuzz, t) {
  DecrireRecord<TLigneFuzz>(t, "TLigneFuzz")
      .Champ("Numero", &TLigneFuzz::Numero)
      .Champ("Texte", &TLigneFuzz::Texte)
      .Champ("Deux", &TLigneFuzz::Deux);
}
RTTI_DECLARER_TYPE(IServiceFuzz);
RTTI_DECRIRE_TYPE(IServiceFuzz, t) {
  DecrireInterface<IServiceFuzz>(t, "IServiceFuzz")
      .Methode("Un", &IServiceFuzz::Un, {{"ATexte", {pfConst}}, {"ALignes", {pfVar}}})
      .Methode("Deux", &IServiceFuzz::Deux,
               {{"AValeurs", {pfConst}}, {"AService", {pfConst}}, {"AGuid", {pfOut}}});
}

namespace {
enum : char { FormeComplete = 0, FormeV1 = 1 };

// Only byte 0 gives the full form; 1, 7 or another value gives the compact one, so no first byte
// is rejected.
TypeClasseFormatSerialisation Format(char forme) {
  return forme == FormeComplete ? TFSTout::Classe() : TFSSerialisationGeneriqueV1::Classe();
}

// Reads the parameter values of one method, couples them, writes them again into a scratch buffer
// and releases them. The bytes written are not compared with those read: the aim is that each
// stage copes with values taken from a hostile description.
void LireValeurs(TInfoMethodeServiceInvocable *m, const ComPtr<IFormatter> &f,
                 TypeClasseFormatSerialisation format) {
  std::vector<TConteneurParametre *> conteneurs;
  // Runs on every way out, including an exception halfway through the reading or the writing.
  const auto detruire = ALaSortie([&] {
    for (std::size_t i = 0; i < conteneurs.size(); ++i)
      m->Parametres[static_cast<int32_t>(i)]->DetruireConteneur(conteneurs[i], true);
    conteneurs.clear();
  });
  for (auto *p : m->Parametres) {
    if (!p->Serialisateur()) continue;
    // The container joins the list before its value is read, so it is already known to the
    // clean-up if the reading raises.
    conteneurs.push_back(p->CreerConteneur());
    p->DeserialiserValeur(conteneurs.back(), f, false, format);
  }
  // Needs the complete list, hence its place after the reading loop and before the values are
  // written.
  m->Coupler(conteneurs);
  QBuffer copie;
  copie.open(QIODevice::WriteOnly);
  // Declared after copie, so it is destroyed first and does not outlive the buffer it writes to.
  TObjetPossede<TBinaryFormatter> ecrivain(Creer<TBinaryFormatter>(&copie));
  {
    // The interface goes before the object is freed: Free refuses a referenced object.
    ComPtr<IFormatter> e(ecrivain.get());
    for (std::size_t i = 0; i < conteneurs.size(); ++i)
      m->Parametres[static_cast<int32_t>(i)]->SerialiserValeur(conteneurs[i], e, false, format);
  }
  ecrivain.Liberer();
}

void Lire(const QByteArray &octets) {
  // The form is read from octets[0] below, which needs at least one byte.
  if (octets.isEmpty()) return;
  QBuffer tampon;
  tampon.setData(octets.mid(1));
  tampon.open(QIODevice::ReadOnly);
  auto *f = Creer<TBinaryFormatter>(&tampon);
  // The same formatter is held twice: formateur for the calls that take an interface, f for the
  // direct reads and the final Free.
  ComPtr<IFormatter> formateur(f);
  const TypeClasseFormatSerialisation format = Format(octets[0]);
  try {
    auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocable>();
    format->Deserialiser(ComPtr<IInterface>(info), formateur);
    QString raison;
    // The answer is ignored on purpose of coverage: the comparison must merely end properly, and
    // values are read even through a description that does not conform.
    EstConformeADeclaration(info, raison);
    // The count comes from the input; zero would make the modulo below a division by zero. With
    // five methods, byte 7 chooses method 2.
    if (info->GetNombreMethodes() > 0 && !tampon.atEnd()) {
      const int32_t indice = f->ReadByte() % info->GetNombreMethodes();
      LireValeurs(info->GetMethode(indice), formateur, format);
    }
  } catch (const Exception &) {
  }
  // Must precede Free, which refuses a referenced object. It stands after the catch so that
  // refused inputs release the formatter too.
  formateur = nullptr;
  f->Free();
}

void EcrireGraines(const QString &dossier) {
  auto info =
      CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<IServiceFuzz>());
  // Both seeds carry the same values after the description; only the form of the description and
  // the first byte differ.
  for (char forme : {FormeComplete, FormeV1}) {
    QBuffer tampon;
    tampon.open(QIODevice::ReadWrite);
    auto *f = Creer<TBinaryFormatter>(&tampon);
    ComPtr<IFormatter> formateur(f);
    Format(forme)->Serialiser(ComPtr<IInterface>(info), formateur);
    f->WriteByte(3);  // method Un: its result, its text, its lines
    f->WriteString(QStringLiteral("résultat"));
    f->WriteString(QStringLiteral("texte"));
    // The count of lines, then for each its number, its text and the two small integers. The fixed
    // array has no count of its own: the second line is 1, "ligne", 1, 2.
    f->WriteInteger(2);
    for (int32_t i = 0; i < 2; ++i) {
      f->WriteInteger(i);
      f->WriteString(QStringLiteral("ligne"));
      f->WriteSmallInt(1);
      f->WriteSmallInt(2);
    }
    formateur = nullptr;
    f->Free();
    fuzz::EcrireGraine(dossier,
                       forme == FormeComplete ? QStringLiteral("complete") : QStringLiteral("v1"),
                       QByteArray(1, forme) + tampon.data());
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  // These come before the seeds, whose writing already uses the serialisation formats.
  EnregistrerMetaInfoSerialisation();
  EnregistrerObjetSerialisable();
  EnregistrerSerialisateursParametres();
  fuzz::EcrireGrainesSiDemande(EcrireGraines);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  // An exception that Lire does not catch passes through here to the fuzzer.
  Lire(fuzz::Octets(donnees, taille));
  return 0;
}
