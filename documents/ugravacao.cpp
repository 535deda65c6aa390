#include "documents/ugravacao.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {
std::string MontarTexto(const QString& oQue, const QString& arquivo, const QString& motivo) {
  QString t = oQue;
  if (!arquivo.isEmpty()) t += QStringLiteral("\nArquivo: ") + arquivo;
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
  QSaveFile f(caminho);
  f.setDirectWriteFallback(false);
  if (!f.open(QIODevice::WriteOnly)) throw ErroDocumento(falha, caminho, f.errorString());
  constexpr qint64 kBloco = 1 << 20;
  qint64 pos = 0;
  const qint64 total = dados.size();
  while (pos < total) {
    const qint64 n = std::min(kBloco, total - pos);
    if (f.write(dados.constData() + pos, n) != n || !f.flush()) {
      const QString motivo = f.errorString();
      f.cancelWriting();
      throw ErroDocumento(falha, caminho, motivo);
    }
    pos += n;
  }
  if (!f.commit()) throw ErroDocumento(falha, caminho, f.errorString());
}
