/*
 * Protects short secrets with AES-256-GCM, under a key that HKDF-SHA256 derives from a per-user
 * master key file, the machine id and an entropy string, and makes random hex strings.
 * ProtegerTexto and DesprotegerTexto wrap protetor::Proteger and Desproteger with UTF-8 and Base64
 * and wipe the plaintext buffers afterwards. Both protetor calls take g_lock, load the master key
 * through ChaveMestra, derive the key with Derivar and wipe both keys before returning. A blob is
 * one version byte, a 12-byte nonce, the ciphertext and a 16-byte tag, and the version byte is
 * authenticated too. Only Proteger may create the master key; Desproteger fails while none exists.
 */
#include "core/ucript.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/rand.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "core/plataforma_protetor.h"
#include "core/upastas.h"

// ---------------------------------------------------------------------------------------------------
// Random secrets

QString GerarHexAleatorio(int n) {
  if (n < 1) return QString();
  QByteArray bytes(n, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), n) != 1)
    throw std::runtime_error("Falha ao gerar bytes seguros (RtlGenRandom).");
  // toHex gives lower case, hence toUpper; example: n 32 gives 64 characters.
  const QString r = QString::fromLatin1(bytes.toHex()).toUpper();
  OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
  return r;
}

QString ProtegerTexto(const QString& texto, const QString& entropia, bool /*maquina*/) {
  QByteArray plano = texto.toUtf8();
  const QByteArray blob = protetor::Proteger(plano, entropia.toUtf8());
  OPENSSL_cleanse(plano.data(), static_cast<size_t>(plano.size()));
  // An empty blob is Proteger's only failure signal: no key folder, a refused key file, a failed
  // derivation or a failed cipher call.
  if (blob.isEmpty()) return QString();
  return QString::fromLatin1(blob.toBase64());
}

QString DesprotegerTexto(const QString& b64, const QString& entropia) {
  if (b64.isEmpty()) return QString();
  // Characters outside the Base64 alphabet (line breaks, blanks) are skipped.
  QByteArray limpo;
  for (const QChar c : b64) {
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' ||
        u == '=')
      limpo.append(static_cast<char>(u));
  }
  const auto dec = QByteArray::fromBase64Encoding(limpo);
  if (!dec) return QString();
  bool ok = false;
  // Failure and an empty plaintext both end as an empty string here.
  QByteArray plano = protetor::Desproteger(*dec, entropia.toUtf8(), &ok);
  if (!ok) return QString();
  const QString r = QString::fromUtf8(plano);
  OPENSSL_cleanse(plano.data(), static_cast<size_t>(plano.size()));
  return r;
}

// ---------------------------------------------------------------------------------------------------
// Master key and AES-256-GCM

namespace protetor {
namespace {

// Every blob starts with this byte; Desproteger refuses any other first byte.
constexpr unsigned char kVersao = 1;
constexpr int kNonce = 12;
constexpr int kTag = 16;
constexpr int kChave = 32;
const char* kArquivoChave = "chave_mestra";

// Serializes the key file's check, create and read sequence between threads, and guards
// g_arquivoIdMaquina.
std::mutex g_lock;
QString g_arquivoIdMaquina;

// The first readable, non-empty file wins, trimmed so a trailing newline does not change the salt;
// with none, the salt is empty.
QByteArray LerIdMaquina() {
  const QStringList candidatos = g_arquivoIdMaquina.isEmpty()
                                     ? QStringList{QStringLiteral("/etc/machine-id"),
                                                   QStringLiteral("/var/lib/dbus/machine-id")}
                                     : QStringList{g_arquivoIdMaquina};
  for (const QString& c : candidatos) {
    QFile f(c);
    if (f.open(QIODevice::ReadOnly)) {
      const QByteArray id = f.readAll().trimmed();
      if (!id.isEmpty()) return id;
    }
  }
  return QByteArray();
}

// Retries reads interrupted by signals; more than 4096 bytes counts as failure, and a key must be
// exactly 32 bytes anyway.
bool LerTudo(int fd, QByteArray& out) {
  char buf[256];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    out.append(buf, static_cast<int>(n));
    if (out.size() > 4096) return false;
  }
}

// Loads the master key; when missing and criar is set, makes one (folder 0700, file 0600, written
// through a temporary file, flushed and renamed). A key file that others can read is refused.
bool ChaveMestra(bool criar, QByteArray& chave) {
  const QString pasta = PastaChaveMestra();
  if (pasta.isEmpty()) return false;
  const QByteArray arquivo = QFile::encodeName(pasta + QLatin1String(kArquivoChave));
  // O_NOFOLLOW makes a symlinked key file fail to open with an errno other than ENOENT, so it is
  // refused and never replaced.
  const int fd = ::open(arquivo.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    struct stat st {};
    // The key must be a regular file owned by the effective user, with no group or other
    // permission bits.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) == 0 &&
              st.st_uid == ::geteuid();
    QByteArray dados;
    ok = ok && LerTudo(fd, dados) && dados.size() == kChave;
    ::close(fd);
    if (!ok) {
      OPENSSL_cleanse(dados.data(), static_cast<size_t>(dados.size()));
      return false;
    }
    chave = dados;
    return true;
  }
  // Only a missing file leads to creation, and only when criar is set.
  if (errno != ENOENT || !criar) return false;

  // mkpath also makes parent folders; chmod then restricts only the last one.
  if (!QDir().mkpath(pasta)) return false;
  const QByteArray pastaC = QFile::encodeName(pasta);
  ::chmod(pastaC.constData(), 0700);
  QByteArray nova(kChave, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(nova.data()), kChave) != 1) return false;
  const QByteArray tmp = arquivo + ".tmp";
  const int w = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (w < 0) return false;
  // A short write fails; fsync comes before link, so the key's name never points at bytes not yet
  // on disk.
  bool ok = ::write(w, nova.constData(), kChave) == kChave && ::fsync(w) == 0;
  ::close(w);
  // link() refuses to replace a key another process made in the meantime: that key wins.
  ok = ok && (::link(tmp.constData(), arquivo.constData()) == 0 || errno == EEXIST);
  ::unlink(tmp.constData());
  // The temporary name is removed in every case; after EEXIST the other process's key stays in
  // place.
  if (!ok) return false;
  // Syncing the folder makes the new directory entry durable.
  const int d = ::open(pastaC.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d >= 0) {
    ::fsync(d);
    ::close(d);
  }
  OPENSSL_cleanse(nova.data(), static_cast<size_t>(nova.size()));
  // Re-reading with criar false puts whichever file now holds the name through the same ownership,
  // mode and size checks.
  return ChaveMestra(false, chave);
}

bool Derivar(const QByteArray& mestra, const QByteArray& entropia, unsigned char out[kChave]) {
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_HKDF, nullptr);
  if (!ctx) return false;
  // The salt ties the derived key to this machine id: the same master key with another id derives
  // another key, and Desproteger's tag check fails.
  const QByteArray sal = LerIdMaquina();
  size_t len = kChave;
  // Each step must succeed in order, and the output length must come back as exactly 32.
  const bool ok =
      EVP_PKEY_derive_init(ctx) > 0 && EVP_PKEY_CTX_set_hkdf_md(ctx, EVP_sha256()) > 0 &&
      EVP_PKEY_CTX_set1_hkdf_salt(ctx, reinterpret_cast<const unsigned char*>(sal.constData()), sal.size()) > 0 &&
      EVP_PKEY_CTX_set1_hkdf_key(ctx, reinterpret_cast<const unsigned char*>(mestra.constData()), mestra.size()) >
          0 &&
      EVP_PKEY_CTX_add1_hkdf_info(ctx, reinterpret_cast<const unsigned char*>(entropia.constData()),
                                  entropia.size()) > 0 &&
      EVP_PKEY_derive(ctx, out, &len) > 0 && len == kChave;
  EVP_PKEY_CTX_free(ctx);
  return ok;
}

}  // namespace

// An empty base gives an empty folder; ChaveMestra then fails, so Proteger returns empty and
// Desproteger fails.
QString PastaChaveMestra() {
  const QString base = BaseXdg(TBaseXdg::Estado);
  return base.isEmpty() ? QString() : base + QStringLiteral("Ciranduvel/");
}

// True only when the file exists but ChaveMestra refuses it; lstat does not follow links, so a
// symlinked key counts as present and refused.
bool ChaveMestraRecusada() {
  std::lock_guard<std::mutex> t(g_lock);
  const QString pasta = PastaChaveMestra();
  if (pasta.isEmpty()) return false;
  struct stat st {};
  const QByteArray arquivo = QFile::encodeName(pasta + QLatin1String(kArquivoChave));
  if (::lstat(arquivo.constData(), &st) != 0) return false;  // missing: not refused, just gone
  QByteArray chave;
  const bool ok = ChaveMestra(false, chave);
  OPENSSL_cleanse(chave.data(), static_cast<size_t>(chave.size()));
  return !ok;
}

// Only checks that the name exists; it does not look at the content, owner or mode.
bool ChaveMestraPresente() {
  std::lock_guard<std::mutex> t(g_lock);
  const QString pasta = PastaChaveMestra();
  if (pasta.isEmpty()) return false;
  struct stat st {};
  return ::lstat(QFile::encodeName(pasta + QLatin1String(kArquivoChave)).constData(), &st) == 0;
}

// Every later Derivar reads this path; an empty path brings back the two standard locations.
void DefinirArquivoIdMaquina(const QString& caminho) {
  std::lock_guard<std::mutex> t(g_lock);
  g_arquivoIdMaquina = caminho;
}

QByteArray Proteger(const QByteArray& dados, const QByteArray& entropia) {
  std::lock_guard<std::mutex> t(g_lock);
  QByteArray mestra;
  if (!ChaveMestra(true, mestra)) return QByteArray();
  unsigned char chave[kChave];
  const bool derivou = Derivar(mestra, entropia, chave);
  OPENSSL_cleanse(mestra.data(), static_cast<size_t>(mestra.size()));
  if (!derivou) return QByteArray();

  // Example: 64 bytes of data give 1 + 12 + 64 + 16 = 93 bytes, and 124 Base64 characters in
  // ProtegerTexto.
  QByteArray out(1 + kNonce + dados.size() + kTag, '\0');
  auto* p = reinterpret_cast<unsigned char*>(out.data());
  p[0] = kVersao;
  bool ok = RAND_bytes(p + 1, kNonce) == 1;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0, fim = 0;
  // The IV length must be set before the key and nonce; the update with a null output feeds the
  // version byte as associated data, and GCM output is as long as its input.
  ok = ok && ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
       EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) == 1 &&
       EVP_EncryptInit_ex(ctx, nullptr, nullptr, chave, p + 1) == 1 &&
       EVP_EncryptUpdate(ctx, nullptr, &n, p, 1) == 1 &&  // the version byte is authenticated too
       EVP_EncryptUpdate(ctx, p + 1 + kNonce, &n, reinterpret_cast<const unsigned char*>(dados.constData()),
                         dados.size()) == 1 &&
       EVP_EncryptFinal_ex(ctx, p + 1 + kNonce + n, &fim) == 1 &&
       EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTag, p + 1 + kNonce + dados.size()) == 1;
  EVP_CIPHER_CTX_free(ctx);
  OPENSSL_cleanse(chave, sizeof chave);
  return ok ? out : QByteArray();
}

QByteArray Desproteger(const QByteArray& blob, const QByteArray& entropia, bool* ok) {
  *ok = false;
  // Checked before the lock and the key read; the smallest blob is 29 bytes, with an empty
  // plaintext.
  if (blob.size() < 1 + kNonce + kTag || static_cast<unsigned char>(blob[0]) != kVersao) return QByteArray();
  std::lock_guard<std::mutex> t(g_lock);
  QByteArray mestra;
  if (!ChaveMestra(false, mestra)) return QByteArray();
  unsigned char chave[kChave];
  const bool derivou = Derivar(mestra, entropia, chave);
  OPENSSL_cleanse(mestra.data(), static_cast<size_t>(mestra.size()));
  if (!derivou) return QByteArray();

  const auto* p = reinterpret_cast<const unsigned char*>(blob.constData());
  const int tam = blob.size() - 1 - kNonce - kTag;
  QByteArray out(tam, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0, fim = 0;
  // The tag must be set before DecryptFinal, which fails when the version byte, nonce, ciphertext,
  // tag or derived key differ.
  const bool certo =
      ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_IVLEN, kNonce, nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx, nullptr, nullptr, chave, p + 1) == 1 && EVP_DecryptUpdate(ctx, nullptr, &n, p, 1) == 1 &&
      EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n, p + 1 + kNonce, tam) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTag, const_cast<unsigned char*>(p + 1 + kNonce + tam)) == 1 &&
      EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + n, &fim) == 1;
  EVP_CIPHER_CTX_free(ctx);
  OPENSSL_cleanse(chave, sizeof chave);
  if (!certo) {
    // Bytes decrypted before a failed tag check are wiped, so unauthenticated plaintext is never
    // returned.
    OPENSSL_cleanse(out.data(), static_cast<size_t>(out.size()));
    return QByteArray();
  }
  *ok = true;
  return out;
}

}  // namespace protetor
