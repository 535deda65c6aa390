#include "documents/ugravacao.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ugravararquivo.h"

namespace {

std::string MontarTexto(const QString& oQue, const QString& arquivo, const QString& motivo, const QString& depois) {
  QString t = oQue;
  if (!arquivo.isEmpty()) t += QStringLiteral("\nArquivo: ") + arquivo;
  if (!motivo.isEmpty()) t += QStringLiteral("\nMotivo: ") + motivo;
  if (!depois.isEmpty()) t += QLatin1Char('\n') + depois;
  return t.toStdString();
}

const char* TextoFalhaImagens() { return "Não foi possível gravar as imagens."; }

// Tests: the renames of the folder emissions counted from the last FalharRenomeacoesDaEmissao, and
// those of them that fail.
QMutex g_mutexRenomeacoes;
int g_renomeacoes = 0;
std::vector<int> g_falharRenomeacoes;

// Every rename of a folder emission (flags 0: a plain rename). 0, or the errno.
int Renomear(const QByteArray& de, const QByteArray& para, unsigned flags = 0) {
  {
    QMutexLocker l(&g_mutexRenomeacoes);
    const int n = ++g_renomeacoes;
    if (std::find(g_falharRenomeacoes.begin(), g_falharRenomeacoes.end(), n) != g_falharRenomeacoes.end())
      return EIO;
  }
  const int r = flags == 0 ? ::rename(de.constData(), para.constData())
                           : ::renameat2(AT_FDCWD, de.constData(), AT_FDCWD, para.constData(), flags);
  return r == 0 ? 0 : errno;
}

// How a file of a folder emission was put in place, to take it back.
enum class TComo {
  Novo,      // no file had the name: the new one is removed
  Trocado,   // exchanged with the file of the name, now under the temporary name
  Afastado,  // the file of the name renamed aside first (a file system without the exchange)
};

struct TFeito {
  QByteArray temporario, final, afastado;
  TComo como = TComo::Novo;
  QByteArray anteriorFora;  // set when the file of the name could not come back: where it is now
};

bool SemTroca(int e) { return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP || e == ENOTSUP; }

// The visible name beside a file for its older version that could not come back: "<name> (anterior).png",
// then "<name> (anterior 2).png", ...
QByteArray NomeDoAnterior(const QByteArray& final, int n) {
  const QFileInfo info(QFile::decodeName(final));
  QString nome = info.completeBaseName() + QStringLiteral(" (anterior") +
                 (n > 1 ? QLatin1Char(' ') + QString::number(n) : QString()) + QLatin1Char(')');
  if (!info.suffix().isEmpty()) nome += QLatin1Char('.') + info.suffix();
  return QFile::encodeName(QFileInfo(QFile::decodeName(final)).path()) + '/' + QFile::encodeName(nome);
}

// An older file that could not come back to its name: renamed to a visible name beside it, never over
// another file. Where it is now (the hidden name when even that failed).
QByteArray AnteriorAVista(const QByteArray& escondido, const QByteArray& final) {
  for (int n = 1; n <= 20; ++n) {
    const QByteArray visivel = NomeDoAnterior(final, n);
    int e = Renomear(escondido, visivel, RENAME_NOREPLACE);
    if (SemTroca(e)) {
      struct stat st {};
      e = ::lstat(visivel.constData(), &st) == 0 ? EEXIST : Renomear(escondido, visivel);
    }
    if (e == 0) return visivel;
    if (e != EEXIST) break;
  }
  return escondido;
}

// Puts the temporary file in place of the final one, keeping the file it replaces so it can come back.
// 0, or the errno (nothing changed, unless the file of the name could not come back: feito.anteriorFora).
int PorNoLugar(const QByteArray& temporario, const QByteArray& final, const QByteArray& afastado, TFeito& feito) {
  feito = {temporario, final, QByteArray(), TComo::Novo, QByteArray()};
  struct stat st {};
  if (::lstat(final.constData(), &st) != 0) {
    if (errno != ENOENT) return errno;
    const int e = Renomear(temporario, final, RENAME_NOREPLACE);
    if (e == 0) return 0;
    if (e == EEXIST) return PorNoLugar(temporario, final, afastado, feito);  // made meanwhile
    if (!SemTroca(e)) return e;
    return Renomear(temporario, final);
  }
  if (S_ISDIR(st.st_mode)) return EISDIR;
  // A picture that replaces one of the user's files keeps that file's permissions.
  if (S_ISREG(st.st_mode)) ::chmod(temporario.constData(), st.st_mode & 0777);
  const int e = Renomear(temporario, final, RENAME_EXCHANGE);
  if (e == 0) {
    feito.como = TComo::Trocado;
    return 0;
  }
  if (!SemTroca(e)) return e;
  if (const int e2 = Renomear(final, afastado); e2 != 0) return e2;
  if (const int e3 = Renomear(temporario, final); e3 != 0) {
    if (Renomear(afastado, final) != 0) feito.anteriorFora = AnteriorAVista(afastado, final);
    return e3;
  }
  feito.como = TComo::Afastado;
  feito.afastado = afastado;
  return 0;
}

// Takes a file put in place back: the file it replaced returns, a new one goes. Empty, or where the
// file it replaced is now when it could not return to its name.
QByteArray Desfazer(const TFeito& f) {
  switch (f.como) {
    case TComo::Novo:
      ::unlink(f.final.constData());
      return QByteArray();
    case TComo::Trocado:
      // Exchanged back, else the older file renamed over the new one: either way the name is as it was.
      if (Renomear(f.temporario, f.final, RENAME_EXCHANGE) == 0) {
        ::unlink(f.temporario.constData());
        return QByteArray();
      }
      if (Renomear(f.temporario, f.final) == 0) return QByteArray();
      return AnteriorAVista(f.temporario, f.final);
    case TComo::Afastado:
      if (Renomear(f.afastado, f.final) == 0) return QByteArray();
      return AnteriorAVista(f.afastado, f.final);
  }
  return QByteArray();
}

// Once every file is in place, what was kept for taking them back goes.
void Esquecer(const TFeito& f) {
  if (f.como == TComo::Trocado) ::unlink(f.temporario.constData());
  if (f.como == TComo::Afastado) ::unlink(f.afastado.constData());
}

// The renames of the files made durable, each folder once (a link may point into another folder).
void SincronizarPastas(const std::vector<TFeito>& feitos) {
  std::vector<QByteArray> pastas;
  for (const TFeito& f : feitos) {
    const QByteArray pasta = QFile::encodeName(QFileInfo(QFile::decodeName(f.final)).path());
    if (std::find(pastas.begin(), pastas.end(), pasta) != pastas.end()) continue;
    pastas.push_back(pasta);
    SincronizarPastaDoArquivo(f.final);
  }
}

// The lines that say which older files did not come back and where each is now (at most kListados of
// them by name; the message fits the screen).
QString LinhasDosAnteriores(const std::vector<std::pair<QString, QByteArray>>& fora) {
  constexpr size_t kListados = 10;
  QString t = fora.size() == 1 ? QStringLiteral("A versão anterior deste arquivo não voltou ao lugar:")
                               : QStringLiteral("As versões anteriores destes arquivos não voltaram ao lugar:");
  // Those left under a hidden name first: no one finds them without their name.
  auto oculto = [](const std::pair<QString, QByteArray>& a) {
    return QFileInfo(QFile::decodeName(a.second)).fileName().startsWith(QLatin1Char('.'));
  };
  std::vector<std::pair<QString, QByteArray>> lista = fora;
  std::stable_partition(lista.begin(), lista.end(), oculto);
  size_t ocultos = 0, visiveis = 0;
  for (size_t i = 0; i < lista.size(); ++i) {
    if (i >= kListados) {
      ++(oculto(lista[i]) ? ocultos : visiveis);
      continue;
    }
    t += QLatin1Char('\n') + QFileInfo(lista[i].first).fileName() + QStringLiteral(": agora em ") +
         QFile::decodeName(lista[i].second);
  }
  if (ocultos > 0)
    t += QStringLiteral("\ne mais %1 na mesma pasta, com nome oculto começado por \".crv-\"").arg(ocultos);
  if (visiveis > 0) t += QStringLiteral("\ne mais %1 na mesma pasta, com \"(anterior)\" no nome").arg(visiveis);
  return t;
}

}  // namespace

ErroDocumento::ErroDocumento(const QString& oQue, const QString& arquivo, const QString& motivo,
                             const QString& depois)
    : std::runtime_error(MontarTexto(oQue, arquivo, motivo, depois)) {}

void FalharRenomeacoesDaEmissao(std::vector<int> quais) {
  QMutexLocker l(&g_mutexRenomeacoes);
  g_renomeacoes = 0;
  g_falharRenomeacoes = std::move(quais);
}

int RenomeacoesDaEmissao() {
  QMutexLocker l(&g_mutexRenomeacoes);
  return g_renomeacoes;
}

void GravarArquivoSeguro(const QString& caminho, const QByteArray& dados) {
  const QString falha = QStringLiteral("Não foi possível gravar o arquivo.");
  if (caminho.trimmed().isEmpty()) throw ErroDocumento(falha, caminho, QStringLiteral("nenhum arquivo foi escolhido"));
  const QFileInfo info(caminho);  // through a link: what the link points to
  if (info.exists() && !info.isFile())
    throw ErroDocumento(falha, caminho, QStringLiteral("o destino existe e não é um arquivo comum"));
  // A file this user may not write is the writer's refusal, in its words.
  const int erro = GravarArquivoInteiroComMotivo(caminho, dados);
  if (erro != 0) throw ErroDocumento(falha, caminho, MotivoFalhaArquivo(erro, caminho));
}

TEmissaoEmPasta::TEmissaoEmPasta() : marca_(QString::number(QRandomGenerator::global()->generate64(), 16)) {}

TEmissaoEmPasta::~TEmissaoEmPasta() { Descartar(); }

size_t TEmissaoEmPasta::Reservar(const QString& final) {
  QMutexLocker l(&mutex_);
  arquivos_.push_back({final, QByteArray(), QByteArray()});
  return arquivos_.size() - 1;
}

void TEmissaoEmPasta::Gravar(size_t lugar, const QByteArray& dados) {
  QString final;
  {
    QMutexLocker l(&mutex_);
    if (lugar >= arquivos_.size()) return;
    final = arquivos_[lugar].final;
  }
  QByteArray temporario, destino;
  const int erro = GravarArquivoTemporario(final, dados, &temporario, &destino);
  if (erro != 0)
    throw ErroDocumento(QStringLiteral("Não foi possível gravar o arquivo."), final, MotivoFalhaArquivo(erro, final));
  QMutexLocker l(&mutex_);
  if (!arquivos_[lugar].temporario.isEmpty()) ::unlink(arquivos_[lugar].temporario.constData());
  arquivos_[lugar].temporario = temporario;
  arquivos_[lugar].destino = destino;
}

void TEmissaoEmPasta::Concluir() {
  std::vector<TArquivo> arquivos;
  {
    QMutexLocker l(&mutex_);
    arquivos.swap(arquivos_);
  }
  std::vector<TFeito> feitos;
  feitos.reserve(arquivos.size());
  for (size_t i = 0; i < arquivos.size(); ++i) {
    // A name that is a link has the file it points to replaced, as a single document does.
    const QByteArray& destino = arquivos[i].destino;
    int erro = ENOENT;  // a place never written
    TFeito feito;
    if (!arquivos[i].temporario.isEmpty()) {
      const QByteArray afastado = QFile::encodeName(QFileInfo(QFile::decodeName(destino)).path()) + "/.crv-" +
                                  QFile::encodeName(marca_) + '-' + QByteArray::number(static_cast<qulonglong>(i)) +
                                  ".antigo";
      erro = PorNoLugar(arquivos[i].temporario, destino, afastado, feito);
    }
    if (erro != 0) {
      // Each older file back under its name; one that cannot come back is named with where it is.
      std::vector<std::pair<QString, QByteArray>> fora;
      for (size_t k = feitos.size(); k-- > 0;) {
        const QByteArray onde = Desfazer(feitos[k]);
        if (!onde.isEmpty()) fora.emplace(fora.begin(), arquivos[k].final, onde);
      }
      if (!feito.anteriorFora.isEmpty()) fora.emplace_back(arquivos[i].final, feito.anteriorFora);
      for (size_t j = i; j < arquivos.size(); ++j)
        if (!arquivos[j].temporario.isEmpty()) ::unlink(arquivos[j].temporario.constData());
      SincronizarPastas(feitos);
      throw ErroDocumento(QString::fromUtf8(TextoFalhaImagens()), arquivos[i].final,
                          MotivoFalhaArquivo(erro, arquivos[i].final), fora.empty() ? QString() : LinhasDosAnteriores(fora));
    }
    feitos.push_back(feito);
  }
  for (const TFeito& f : feitos) Esquecer(f);
  SincronizarPastas(feitos);
}

void TEmissaoEmPasta::Descartar() {
  QMutexLocker l(&mutex_);
  for (const auto& a : arquivos_)
    if (!a.temporario.isEmpty()) ::unlink(a.temporario.constData());
  arquivos_.clear();
}
