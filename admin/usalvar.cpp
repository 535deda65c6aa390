#include "admin/usalvar.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>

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
                                 QStandardPaths::StandardLocation inicio, const QString& extensao,
                                 const std::function<void(QFileDialog&)>& preparar) {
  QFileDialog dlg(PaiOuAtiva(pai), titulo, PastaInicialDoUsuario(inicio), filtro);
  dlg.setObjectName(QStringLiteral("AbrirDlg"));
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  dlg.setFileMode(QFileDialog::ExistingFile);
  dlg.setDefaultSuffix(extensao);
  if (preparar) preparar(dlg);
  if (dlg.exec() != QDialog::Accepted) return QString();
  const QStringList escolhidos = dlg.selectedFiles();
  return escolhidos.isEmpty() ? QString() : escolhidos.first();
}

QImage PreviaDaImagem(const QString& arquivo, const QSize& caixa) {
  if (arquivo.isEmpty() || caixa.isEmpty() || !QFileInfo(arquivo).isFile()) return QImage();
  QImageReader leitor(arquivo);
  leitor.setAutoTransform(true);
  QSize tamanho = leitor.size();
  if (!tamanho.isValid()) return QImage();  // not a picture Qt reads
  // A large picture is read at the size it is shown (a camera's photo would take a while otherwise).
  if (tamanho.width() > caixa.width() || tamanho.height() > caixa.height()) {
    tamanho.scale(caixa, Qt::KeepAspectRatio);
    leitor.setScaledSize(tamanho.expandedTo(QSize(1, 1)));
  }
  QImage img = leitor.read();
  if (img.isNull()) return QImage();
  if (img.width() > caixa.width() || img.height() > caixa.height())
    img = img.scaled(caixa, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return img;
}

QString EscolherImagemParaAbrir(QWidget* pai) {
  return EscolherArquivoParaAbrir(
      pai, QStringLiteral("Selecionar imagem"), QStringLiteral("Imagens (*.png *.jpg *.jpeg *.bmp *.gif *.webp)"),
      QStandardPaths::PicturesLocation, QString(), [](QFileDialog& dlg) {
        // The picture under the cursor, beside the list: fitted to the box, nothing for what is not one.
        auto* previa = new QLabel(&dlg);
        previa->setObjectName(QStringLiteral("PreviaImagem"));
        previa->setFixedSize(kLadoPreviaImagem, kLadoPreviaImagem);
        previa->setAlignment(Qt::AlignCenter);
        previa->setFrameShape(QFrame::StyledPanel);
        if (auto* grade = qobject_cast<QGridLayout*>(dlg.layout()))
          grade->addWidget(previa, 0, grade->columnCount(), grade->rowCount(), 1, Qt::AlignCenter);
        QObject::connect(&dlg, &QFileDialog::currentChanged, previa, [previa](const QString& arquivo) {
          const QImage img = PreviaDaImagem(arquivo, previa->contentsRect().size());
          if (img.isNull()) previa->clear();
          else previa->setPixmap(QPixmap::fromImage(img));
        });
      });
}
