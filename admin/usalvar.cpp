/*
 * Wraps Qt's own (non-native) file dialogs for saving documents, choosing the output folder and
 * opening files, including pictures with a preview. A save runs SalvarDocumentoComo →
 * EscolherArquivoParaSalvar → TDialogoSalvar, whose accept completes the extension and asks about
 * replacing that completed name before storing it. The save dialog starts in the folder from
 * PastaSaida, and both it and the folder chooser record the chosen folder through
 * GravarPastaSaida. EscolherImagemParaAbrir hands EscolherArquivoParaAbrir a callback that adds a
 * label, refreshed through PreviaDaImagem whenever the current file changes.
 */
#include "admin/usalvar.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>

#include "core/usaida.h"

namespace {
// With no parent given, the dialog is placed over the active window; the result is still null when
// no window is active.
QWidget* PaiOuAtiva(QWidget* pai) { return pai ? pai : QApplication::activeWindow(); }

// Qt's save dialog adds its default extension only to a name without any dot, so "Ata 05.03.2026"
// would be written without one. Here the name written is the one completed with the format's
// extension, and the question before replacing a file is asked of that name.
class TDialogoSalvar : public QFileDialog {
 public:
  TDialogoSalvar(QWidget* pai, const QString& pasta, const QString& filtro, const QString& extensao)
      : QFileDialog(pai, QStringLiteral("Salvar como"), pasta, filtro), extensao_(extensao) {
    // The accept override below only takes part in Qt's own dialog widget, so the native one is
    // turned off.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDefaultSuffix(extensao);
    setOption(QFileDialog::DontConfirmOverwrite, true);  // asked below, of the completed name
  }
  // The file to write: the chosen name with its extension; empty until accepted.
  QString Escolhido() const { return escolhido_; }

  void accept() override {
    const QStringList escolhidos = selectedFiles();
    if (escolhidos.size() != 1 || escolhidos.first().trimmed().isEmpty() || QFileInfo(escolhidos.first()).isDir()) {
      QFileDialog::accept();  // nothing chosen yet, or a folder to go into: the dialog's own steps
      return;
    }
    const QString arquivo = CompletarExtensao(escolhidos.first(), extensao_);
    const QFileInfo info(arquivo);
    // The completed name can be a folder: with extension "png", typing "fotos" when a folder
    // "fotos.png" exists enters that folder instead of accepting.
    if (info.isDir()) {
      setDirectory(arquivo);
      return;
    }
    // Answering No returns without accepting, leaving the dialog open for another name.
    if (info.exists() &&
        QMessageBox::warning(this, windowTitle(),
                             QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName()),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
      return;
    // Set before the base accept, so Escolhido holds the name once exec returns Accepted.
    escolhido_ = arquivo;
    QFileDialog::accept();
  }

 private:
  QString extensao_;
  QString escolhido_;
};
}  // namespace

QString EscolherArquivoParaSalvar(QWidget* pai, const QString& inicial, const QString& filtro,
                                  const QString& extensao, const QString& nomeObjeto) {
  const QFileInfo proposto(inicial);
  // Opens in the folder part of inicial; selectFile then proposes its file name.
  TDialogoSalvar dlg(PaiOuAtiva(pai), proposto.path(), filtro, extensao);
  dlg.setObjectName(nomeObjeto);
  dlg.selectFile(inicial);
  if (dlg.exec() != QDialog::Accepted) return QString();
  return dlg.Escolhido();
}

bool SalvarDocumentoComo(const QString& titulo, const QString& tipo, const QString& detalhe, int formato,
                         QString& arquivo, QWidget* pai) {
  // Cleared first, so a cancelled dialog leaves the caller's arquivo empty.
  arquivo.clear();
  const QString nome = MontarNomeDocumento(tipo, titulo, detalhe, formato);
  const QString pasta = PastaSaida();
  // Any format other than kFormatoPdf gets the PNG filter; the extension itself comes from
  // ExtensaoDoFormato.
  const bool png = formato != kFormatoPdf;

  arquivo = EscolherArquivoParaSalvar(pai, QDir(pasta).filePath(nome),
                                      png ? QStringLiteral("Imagens PNG (*.png)") : QStringLiteral("Arquivos PDF (*.pdf)"),
                                      ExtensaoDoFormato(formato), QStringLiteral("SalvarDlg"));
  if (arquivo.trimmed().isEmpty()) {
    arquivo.clear();
    return false;
  }
  // The next save then starts in the folder just used.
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
  // A blank selection counts as a cancel and leaves the remembered folder unchanged.
  pasta = escolhidos.isEmpty() ? QString() : escolhidos.first().trimmed();
  if (pasta.isEmpty()) return false;
  GravarPastaSaida(pasta);
  return true;
}

QString PastaInicialDoUsuario(QStandardPaths::StandardLocation inicio) {
  const QString pasta = QStandardPaths::writableLocation(inicio);
  // writableLocation can return an empty path or one that was never created; both fall back to the
  // home folder.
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
  // Runs after the defaults are set, so it can change them or add widgets before the dialog is
  // shown.
  if (preparar) preparar(dlg);
  if (dlg.exec() != QDialog::Accepted) return QString();
  const QStringList escolhidos = dlg.selectedFiles();
  return escolhidos.isEmpty() ? QString() : escolhidos.first();
}

QImage PreviaDaImagem(const QString& arquivo, const QSize& caixa) {
  // An empty box is refused here, since fitting into it would leave a picture with no size.
  if (arquivo.isEmpty() || caixa.isEmpty() || !QFileInfo(arquivo).isFile()) return QImage();
  QImageReader leitor(arquivo);
  leitor.setAutoTransform(true);
  QSize tamanho = leitor.size();
  if (!tamanho.isValid()) return QImage();  // not a picture Qt reads
  // A large picture is read at the size it is shown (a camera's photo would take a while otherwise).
  if (tamanho.width() > caixa.width() || tamanho.height() > caixa.height()) {
    // A 4000x3000 photo in a 200x200 box becomes 200x150. A 5000x10 strip becomes 200x0, which
    // expandedTo raises to 200x1.
    tamanho.scale(caixa, Qt::KeepAspectRatio);
    leitor.setScaledSize(tamanho.expandedTo(QSize(1, 1)));
  }
  QImage img = leitor.read();
  if (img.isNull()) return QImage();
  // Scaled again in case the reader returned a picture larger than the box, so the result never
  // exceeds it.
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
        // The label goes in a new column to the right, spanning every row of the dialog's grid;
        // with any other layout it is created but not placed.
        if (auto* grade = qobject_cast<QGridLayout*>(dlg.layout()))
          grade->addWidget(previa, 0, grade->columnCount(), grade->rowCount(), 1, Qt::AlignCenter);
        QObject::connect(&dlg, &QFileDialog::currentChanged, previa, [previa](const QString& arquivo) {
          // contentsRect keeps the picture inside the frame; a folder or a file that is not a
          // picture clears the label.
          const QImage img = PreviaDaImagem(arquivo, previa->contentsRect().size());
          if (img.isNull()) previa->clear();
          else previa->setPixmap(QPixmap::fromImage(img));
        });
      });
}
