// Requests served by a published service, proxies read from a peer, and tick-count parameters,
// from arbitrary bytes. The first byte chooses: a proxy with its service description (compact
// form), a request (method number and bits from the next bytes, parameters from the rest) to a
// service with strings, records and arrays, or a tick-count description and value.
// Property: every input is served or refused with the framework's exception; nothing else
// escapes, and a method number outside the description never reaches a frame.
#include <functional>
#include <span>
#include <vector>

#include <QBuffer>

#include "fuzz/EnvironnementFuzz.h"
#include "fuzz/GrainesGenerees.h"
#include "platform/base/Exceptions.h"
#include "platform/rtti/Descriptions.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "serialisation/parametres/SerialisateurParametreTickCountRel.h"

namespace {
// Row of Joindre's list. An integer beside a string makes the parameter reader cross a fixed-size
// field and then a variable-length one inside an array.
struct TEnregistrementFuzz {
  int32_t Code = 0;
  QString Libelle;
};
struct IServiceProxiesFuzz : IInterface {
  DECLARE_IID(IInterface, "{5A0C7E21-9D34-4B6F-8E12-3F7A1C9B2D02}");
  virtual QString Joindre(const QString &A, int32_t B,
                          std::vector<TEnregistrementFuzz> &ALignes) = 0;
  virtual void Compter(std::span<const int32_t> AValeurs, int32_t &ATotal, QString &ATexte) = 0;
};
}  // namespace

RTTI_DECLARER_TYPE(TEnregistrementFuzz);
// Code comes before Libelle here, and the joindre seed writes a row's two values in that same
// order.
RTTI_DECRIRE_TYPE(TEnregistrementFuzz, t) {
  DecrireRecord<TEnregistrementFuzz>(t, "TEnregistrementFuzz")
      .Champ("Code", &TEnregistrementFuzz::Code)
      .Champ("Libelle", &TEnregistrementFuzz::Libelle);
}
RTTI_DECLARER_TYPE(IServiceProxiesFuzz);
// Publier builds the service description from this type information. The flags and names follow
// each signature's parameter order: ALignes is pfVar, so a request brings rows in, while ATotal
// and ATexte are pfOut and are set by the method.
RTTI_DECRIRE_TYPE(IServiceProxiesFuzz, t) {
  DecrireInterface<IServiceProxiesFuzz>(t, "IServiceProxiesFuzz")
      .Methode("Joindre", &IServiceProxiesFuzz::Joindre,
               {{"A", {pfConst}}, {"B", {}}, {"ALignes", {pfVar}}})
      .Methode("Compter", &IServiceProxiesFuzz::Compter,
               {{"AValeurs", {pfConst}}, {"ATotal", {pfOut}}, {"ATexte", {pfOut}}});
}
VELMO_INTERFACE_INVOCABLE(IServiceProxiesFuzz, TTalonServiceProxiesFuzz,
                          &IServiceProxiesFuzz::Joindre, &IServiceProxiesFuzz::Compter);
// Client side of the interface: each override hands its arguments, in declaration order, to
// Transmettre, and the member pointer given as template argument tells which method is meant.
class TTalonServiceProxiesFuzz final : public TTalonInterface<IServiceProxiesFuzz> {
 public:
  using TTalonInterface::TTalonInterface;
  QString Joindre(const QString &A, int32_t B, std::vector<TEnregistrementFuzz> &ALignes) override {
    return Transmettre<&IServiceProxiesFuzz::Joindre>(A, B, ALignes);
  }
  void Compter(std::span<const int32_t> AValeurs, int32_t &ATotal, QString &ATexte) override {
    Transmettre<&IServiceProxiesFuzz::Compter>(AValeurs, ATotal, ATexte);
  }
};

namespace {
// The char base lets a mode be compared with the input's first byte and written as such by the
// seeds.
enum : char { ModeProxy = 0, ModeRequete = 1, ModeTickCount = 2 };

class TServiceFuzz : public TServiceInvocable, public IServiceProxiesFuzz {
  INTERFACES_OBJET(TServiceFuzz, TServiceInvocable, IServiceProxiesFuzz);

 public:
  using TServiceInvocable::TServiceInvocable;
  // Appends to the caller's rows without clearing them. With A "texte" and B 4 it adds {4,
  // "texte"} and returns "texte"; longer texts are cut to 8 characters in the row and 16 in the
  // result.
  QString Joindre(const QString &A, int32_t B, std::vector<TEnregistrementFuzz> &ALignes) override {
    ALignes.push_back({B, A.left(8)});
    return A.left(16);
  }
  // ATotal is the number of values, not their sum: one value of 5 gives 1 and "1".
  void Compter(std::span<const int32_t> AValeurs, int32_t &ATotal, QString &ATexte) override {
    ATotal = static_cast<int32_t>(AValeurs.size());
    ATexte = QString::number(ATotal);
  }

 protected:
  void Publier() override {
    auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(
        TypeInfo<IServiceProxiesFuzz>());
    AjouterProxy(TProxyGeneriqueServiceInvocable::Creer(info, 0xFFFFFFFF, false,
                                                        TFSSerialisationGeneriqueV1::Classe()));
  }
  // The cast settles which base the IInterface pointer comes from: the one under
  // IServiceProxiesFuzz.
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<IServiceProxiesFuzz *>(this));
  }
};

// Built on the first call and never deleted, so all inputs of a run share one list and its
// services. That first call may come from the seeds, hence after the registrations.
TListeProxiesServicesInvocables *Liste() {
  static auto *liste = [] {
    auto *l = new TListeProxiesServicesInvocables();
    Creer<TServiceGestionProxies>(l, nullptr, nullptr, TFSSerialisationGeneriqueV1::Classe());
    Creer<TServiceFuzz>(l);
    return l;
  }();
  return liste;
}

void Lire(const QByteArray &octets) {
  // Without this test, octets[0] below would read past an empty input.
  if (octets.isEmpty()) return;
  QBuffer tampon;
  tampon.setData(octets.mid(1));
  tampon.open(QIODevice::ReadOnly);
  // The raw pointer is kept for Free at the end; the ComPtr is emptied before that, so its
  // destructor has no destroyed object to release.
  auto *f = Creer<TBinaryFormatter>(&tampon);
  ComPtr<IFormatter> formateur(f);
  try {
    // ModeTickCount has no case of its own: 2 and every value other than 0 and 1 take the default
    // branch.
    switch (octets[0]) {
      case ModeProxy: {
        ComPtr<IInterface> lu;
        formateur->ReadInterface(TFSSerialisationGeneriqueV1::Classe(), lu);
        break;
      }
      case ModeRequete: {
        // The signed cast lets negative method numbers through: byte 0xFF asks for method -1.
        const auto indice = static_cast<int8_t>(formateur->ReadByte());
        const int32_t bits = formateur->ReadInteger();
        const bool gestion = formateur->ReadBoolean();
        // Taken from the buffer itself, so the parameters start where the formatter's three reads
        // stopped.
        const TBytes parametres = tampon.readAll();
        Liste()->InvoquerService(gestion ? IServiceGestionProxies::IID : IServiceProxiesFuzz::IID,
                                 indice, parametres, {}, nullptr, nullptr, bits);
        break;
      }
      default: {
        ComPtr<IInterface> lu;
        formateur->ReadInterface(TFSTout::Classe(), lu);
        // Null when nothing was read or the object is of another class; the value is then left
        // unread.
        auto *s = dynamic_cast<TSerialisateurParametreTickCountRel *>(lu.get());
        uint64_t valeur = 0;
        if (s) s->Lire(&valeur, nullptr, formateur, false, TFSTout::Classe());
      }
    }
  } catch (const Exception &) {
  }
  formateur = nullptr;
  f->Free();
}

void EcrireGraines(const QString &dossier) {
  // Writes one seed in the layout Lire expects: the mode byte, then what the callback wrote
  // through the formatter.
  auto ecrire = [&](const char *nom, char mode,
                    const std::function<void(const ComPtr<IFormatter> &)> &e) {
    QBuffer tampon;
    tampon.open(QIODevice::ReadWrite);
    auto *f = Creer<TBinaryFormatter>(&tampon);
    {
      // The inner block ends this reference before Free is called on the object.
      ComPtr<IFormatter> formateur(f);
      e(formateur);
    }
    f->Free();
    fuzz::EcrireGraine(dossier, QString::fromLatin1(nom), QByteArray(1, mode) + tampon.data());
  };
  ecrire("proxy", ModeProxy, [](const ComPtr<IFormatter> &f) {
    f->WriteInterface(ComPtr<IInterface>(Liste()->GetProxy(IServiceProxiesFuzz::IID)),
                      TFSSerialisationGeneriqueV1::Classe());
  });
  // Method 3 is Joindre. After the number, bits and service choice come A "texte", B 4, then one
  // row with Code 9 and Libelle "ligne".
  ecrire("joindre", ModeRequete, [](const ComPtr<IFormatter> &f) {
    f->WriteByte(3);
    f->WriteInteger(256);
    f->WriteBoolean(false);
    f->WriteString(QStringLiteral("texte"));
    f->WriteInteger(4);
    f->WriteInteger(1);
    f->WriteInteger(9);
    f->WriteString(QStringLiteral("ligne"));
  });
  ecrire("compter", ModeRequete, [](const ComPtr<IFormatter> &f) {
    f->WriteByte(4);
    f->WriteInteger(256);
    f->WriteBoolean(false);
    f->WriteInteger(1);
    f->WriteInteger(5);
    f->WriteInteger(6);
  });
  // The true boolean sends this request to IServiceGestionProxies instead of the fuzz service.
  ecrire("gestion", ModeRequete, [](const ComPtr<IFormatter> &f) {
    f->WriteByte(3);
    f->WriteInteger(0x8100);
    f->WriteBoolean(true);
    f->WriteInteger(-1);
  });
  // The description goes out with TFSTout, the class the default branch reads it with, and the
  // 64-bit 5000 after it is the value left for the serialiser.
  ecrire("tickcount", ModeTickCount, [](const ComPtr<IFormatter> &f) {
    f->WriteInterface(
        ComPtr<IInterface>(TSerialisateurParametreTickCountRel::Creer(gctRelatifAMaintenant, 1000)),
        TFSTout::Classe());
    f->WriteInt64(5000);
  });
}
}  // namespace

// The seeds come last because writing them already builds the service list and serialises a proxy
// and a tick-count description, which rely on the registered types.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::Initialiser();
  EnregistrerMetaInfoSerialisation();
  EnregistrerObjetSerialisable();
  EnregistrerSerialisateursParametres();
  EnregistrerSerialisateurTickCountRel();
  EnregistrerProxiesServicesInvocables();
  EnregistrerServicesProxies();
  EnregistrerInterfaceGeneree<IServiceProxiesFuzz>();
  fuzz::EcrireGrainesSiDemande(EcrireGraines);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille) {
  Lire(fuzz::Octets(donnees, taille));
  return 0;
}
