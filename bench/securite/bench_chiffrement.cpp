// Throughput of the stored-secret cipher and of the channel cipher (AES-CBC), against the raw
// OpenSSL EVP loop that "openssl speed -evp" runs on the same machine: one context keyed once,
// each message from the same vector, update and final into a buffer allocated once; the channel's
// deciphering against the same loop deciphering.
// Target: each cipher at least 90 % of the raw EVP loop's throughput.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "bench/Cibles.h"

#include "security/chiffrement/ChiffrementVelmo.h"
#include "serialisation/chiffrement/ChiffreurSymetrique.h"

namespace {

TBytes Donnees(qsizetype n) {
  TBytes r(n, Qt::Uninitialized);
  for (qsizetype i = 0; i < n; ++i) r[i] = static_cast<char>(i * 131 + 7);
  return r;
}

void ChiffrementVelmoChiffrer(benchmark::State &state) {
  const TBytes clair = Donnees(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(ChiffrerOctets(clair));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ChiffrementVelmoChiffrer)->Arg(64)->Arg(64 << 10);

void ChiffrementVelmoDechiffrer(benchmark::State &state) {
  const TBytes chiffre = ChiffrerOctets(Donnees(state.range(0)));
  TBytes clair;
  for (auto _ : state) {
    benchmark::DoNotOptimize(DechiffrerOctets(chiffre, clair));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ChiffrementVelmoDechiffrer)->Arg(64)->Arg(64 << 10);

// The channel cipher as the channels use it: AES-256 from session material, a fresh copy of
// the vector per message.
void ChiffreurAesCbc(benchmark::State &state) {
  ComPtr<IChiffreur> c = CreerChiffreurSession("matériel de session");
  const TBytes clair = Donnees(state.range(0));
  TBytes chiffre;
  for (auto _ : state) {
    c->ChiffrerTampon(clair.constData(), static_cast<int>(clair.size()), chiffre);
    benchmark::DoNotOptimize(chiffre.data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ChiffreurAesCbc)->Arg(1 << 10)->Arg(64 << 10);

void EvpBrutAesCbc(benchmark::State &state) {
  uint8_t cle[32], iv[16];
  for (int i = 0; i < 32; ++i) cle[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 16; ++i) iv[i] = static_cast<uint8_t>(i * 3);
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, cle, iv);
  const TBytes clair = Donnees(state.range(0));
  std::vector<uint8_t> sortie(static_cast<size_t>(clair.size()) + 16);
  for (auto _ : state) {
    int n1 = 0, n2 = 0;
    EVP_EncryptInit_ex(ctx, nullptr, nullptr, nullptr, iv);
    EVP_EncryptUpdate(ctx, sortie.data(), &n1, reinterpret_cast<const uint8_t *>(clair.constData()),
                      static_cast<int>(clair.size()));
    EVP_EncryptFinal_ex(ctx, sortie.data() + n1, &n2);
    benchmark::DoNotOptimize(sortie.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(EvpBrutAesCbc)->Arg(1 << 10)->Arg(64 << 10);

// The same loop deciphering, the reference of the channel's deciphering: CBC deciphers its blocks
// independently, several at once, and ran about eight times the enciphering loop's throughput.
void EvpBrutAesCbcDechiffrer(benchmark::State &state) {
  uint8_t cle[32], iv[16];
  for (int i = 0; i < 32; ++i) cle[i] = static_cast<uint8_t>(i);
  for (int i = 0; i < 16; ++i) iv[i] = static_cast<uint8_t>(i * 3);
  const TBytes clair = Donnees(state.range(0));
  std::vector<uint8_t> chiffre(static_cast<size_t>(clair.size()) + 16), sortie(chiffre.size());
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  int n1 = 0, n2 = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, cle, iv);
  EVP_EncryptUpdate(ctx, chiffre.data(), &n1, reinterpret_cast<const uint8_t *>(clair.constData()),
                    static_cast<int>(clair.size()));
  EVP_EncryptFinal_ex(ctx, chiffre.data() + n1, &n2);
  const int tailleChiffre = n1 + n2;
  EVP_DecryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, cle, iv);
  for (auto _ : state) {
    EVP_DecryptInit_ex(ctx, nullptr, nullptr, nullptr, iv);
    EVP_DecryptUpdate(ctx, sortie.data(), &n1, chiffre.data(), tailleChiffre);
    EVP_DecryptFinal_ex(ctx, sortie.data() + n1, &n2);
    benchmark::DoNotOptimize(sortie.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(EvpBrutAesCbcDechiffrer)->Arg(64 << 10);

void ChiffreurAesCbcDechiffrer(benchmark::State &state) {
  ComPtr<IChiffreur> c = CreerChiffreurSession("matériel de session");
  TBytes chiffre, clair;
  c->Chiffrer(Donnees(state.range(0)), chiffre);
  for (auto _ : state) {
    benchmark::DoNotOptimize(c->EssayerDechiffrer(chiffre, clair));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ChiffreurAesCbcDechiffrer)->Arg(64 << 10);

}  // namespace

namespace {
// Throughputs (bytes_per_second) against the raw loop's at the same size.
[[maybe_unused]] const int GCibles =
    (cibles::Ratios({{"ChiffrementVelmoChiffrer/65536", "EvpBrutAesCbc/65536"},
                     {"ChiffrementVelmoDechiffrer/65536", "EvpBrutAesCbc/65536"},
                     {"ChiffreurAesCbc/1024", "EvpBrutAesCbc/1024"},
                     {"ChiffreurAesCbc/65536", "EvpBrutAesCbc/65536"},
                     {"ChiffreurAesCbcDechiffrer/65536", "EvpBrutAesCbcDechiffrer/65536"}},
                    0.9, "bytes_per_second", cibles::ESens::AuMoins),
     0);
}  // namespace
