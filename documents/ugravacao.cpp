#include "documents/ugravacao.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "core/ugravararquivo.h"

namespace {

// The temporary names of the folder emissions under way, each with its final name: a failure while
// writing under a temporary name names the user's file.
QMutex g_mutexTemporarios;
QHash<QString, QString> g_temporarios;

QString NomeParaOUsuario(const QString& arquivo) {
  QMutexLocker l(&g_mutexTemporarios);
  return g_temporarios.value(arquivo, arquivo);
}

std::string MontarTexto(const QString& oQue, const QString& arquivo, const QString& motivo) {
  QString t = oQue;
  if (!arquivo.isEmpty()) t += QStringLiteral("\nArquivo: ") + NomeParaOUsuario(arquivo);
  if (!motivo.isEmpty()) t += QStringLiteral("\nMotivo: ") + motivo;
  return t.toStdString();
}
}  // namespace

ErroDocumento::ErroDocumento(const QString& oQue, const QString& arquivo, const QString& motivo)
    : std::runtime_error(MontarTexto(oQue, arquivo, motivo)) {}

void GravarArquivoSeguro(const QString& caminho, const QByteArray& dados) {
  const QString falha = QStringLiteral("Não foi possível gravar o arquivo.");
  if (caminho.trimmed().isEmpty()) throw ErroDocumento(falha, caminho, QStringLiteral("Nenhum arquivo foi escolhido."));
  const QFileInfo info(caminho);
  if (info.exists() && !info.isFile())
    throw ErroDocumento(falha, caminho, QStringLiteral("O destino existe e não é um arquivo comum."));
  const int erro = GravarArquivoInteiroComMotivo(caminho, dados);
  if (erro != 0) throw ErroDocumento(falha, caminho, MotivoFalhaArquivo(erro));
}

TEmissaoEmPasta::TEmissaoEmPasta()
    : marca_(QString::number(QRandomGenerator::global()->generate(), 16)) {}

TEmissaoEmPasta::~TEmissaoEmPasta() { Descartar(); }

QString TEmissaoEmPasta::Temporario(const QString& final) {
  // A short name in the same folder: any final name the file system takes can be written.
  const QString t = QFileInfo(final).path() + QStringLiteral("/.crv-") + marca_ + QLatin1Char('-') +
                    QString::number(arquivos_.size()) + QStringLiteral(".parcial");
  arquivos_.emplace_back(t, final);
  QMutexLocker l(&g_mutexTemporarios);
  g_temporarios.insert(t, final);
  return t;
}

void TEmissaoEmPasta::Concluir() {
  for (size_t i = 0; i < arquivos_.size(); ++i) {
    const auto [temporario, final] = arquivos_[i];  // a copy: the list is cleared before the message
    // A picture that replaces one of the user's files keeps that file's permissions.
    struct stat st {};
    if (::lstat(QFile::encodeName(final).constData(), &st) == 0 && S_ISREG(st.st_mode))
      ::chmod(QFile::encodeName(temporario).constData(), st.st_mode & 0777);
    if (::rename(QFile::encodeName(temporario).constData(), QFile::encodeName(final).constData()) != 0) {
      const int erro = errno;
      Esquecer();
      arquivos_.erase(arquivos_.begin(), arquivos_.begin() + static_cast<std::ptrdiff_t>(i));
      Descartar();
      throw ErroDocumento(QStringLiteral("Não foi possível gravar as imagens."), final, MotivoFalhaArquivo(erro));
    }
  }
  Esquecer();
  arquivos_.clear();
}

void TEmissaoEmPasta::Descartar() {
  for (const auto& a : arquivos_) ::unlink(QFile::encodeName(a.first).constData());
  Esquecer();
  arquivos_.clear();
}

void TEmissaoEmPasta::Esquecer() {
  QMutexLocker l(&g_mutexTemporarios);
  for (const auto& a : arquivos_) g_temporarios.remove(a.first);
}
