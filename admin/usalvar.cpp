#include "admin/usalvar.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "core/usaida.h"

namespace {
QWidget* PaiOuAtiva(QWidget* pai) { return pai ? pai : QApplication::activeWindow(); }
}  // namespace

bool SalvarDocumentoComo(const QString& titulo, const QString& tipo, const QString& detalhe, int formato,
                         QString& arquivo, QWidget* pai) {
  arquivo.clear();
  const QString nome = MontarNomeDocumento(tipo, titulo, detalhe, formato);
  const QString pasta = PastaSaida();
  const bool png = formato != kFormatoPdf;

  QFileDialog dlg(PaiOuAtiva(pai), QStringLiteral("Salvar como"), pasta,
                  png ? QStringLiteral("Imagens PNG (*.png)") : QStringLiteral("Arquivos PDF (*.pdf)"));
  dlg.setObjectName(QStringLiteral("SalvarDlg"));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(QFileDialog::AcceptSave);
  dlg.setFileMode(QFileDialog::AnyFile);
  dlg.setDefaultSuffix(ExtensaoDoFormato(formato));
  dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
  dlg.selectFile(QDir(pasta).filePath(nome));
  if (dlg.exec() != QDialog::Accepted) return false;
  const QStringList escolhidos = dlg.selectedFiles();
  if (escolhidos.isEmpty() || escolhidos.first().trimmed().isEmpty()) return false;

  arquivo = CompletarExtensao(escolhidos.first(), formato);
  GravarPastaSaida(QFileInfo(arquivo).absolutePath());
  return true;
}

bool EscolherPastaSaida(const QString& titulo, QString& pasta, QWidget* pai) {
  const QString t = titulo.trimmed().isEmpty() ? QStringLiteral("Selecione a pasta de saída") : titulo;
  QFileDialog dlg(PaiOuAtiva(pai), t, PastaSaida());
  dlg.setObjectName(QStringLiteral("PastaDlg"));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setFileMode(QFileDialog::Directory);
  dlg.setOption(QFileDialog::ShowDirsOnly, true);
  if (dlg.exec() != QDialog::Accepted) return false;
  const QStringList escolhidos = dlg.selectedFiles();
  pasta = escolhidos.isEmpty() ? QString() : escolhidos.first().trimmed();
  if (pasta.isEmpty()) return false;
  GravarPastaSaida(pasta);
  return true;
}

QString PastaInicialDoUsuario(QStandardPaths::StandardLocation inicio) {
  const QString pasta = QStandardPaths::writableLocation(inicio);
  if (!pasta.isEmpty() && QFileInfo(pasta).isDir()) return pasta;
  return QDir::homePath();
}

QString EscolherArquivoParaAbrir(QWidget* pai, const QString& titulo, const QString& filtro,
                                 QStandardPaths::StandardLocation inicio, const QString& extensao) {
  QFileDialog dlg(PaiOuAtiva(pai), titulo, PastaInicialDoUsuario(inicio), filtro);
  dlg.setObjectName(QStringLiteral("AbrirDlg"));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setDefaultSuffix(extensao);
  if (dlg.exec() != QDialog::Accepted) return QString();
  const QStringList escolhidos = dlg.selectedFiles();
  return escolhidos.isEmpty() ? QString() : escolhidos.first();
}

QString EscolherImagemParaAbrir(QWidget* pai) {
  return EscolherArquivoParaAbrir(pai, QStringLiteral("Selecionar imagem"),
                                  QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"),
                                  QStandardPaths::PicturesLocation, QString());
}
