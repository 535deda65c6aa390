#pragma once
// The save dialog of the documents and the folder chooser for batches of pictures. Both open at the
// output folder (PastaSaida) and remember the folder the user chose.
#include <QImage>
#include <QStandardPaths>
#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

// Qt's save dialog (title "Salvar como"), opening at the folder of inicial with its name proposed. The
// chosen name is completed with "." + extensao unless it already ends with it (CompletarExtensao), and
// the question before replacing a file is asked of that completed name. The file to write, or empty
// when cancelled.
QString EscolherArquivoParaSalvar(QWidget* pai, const QString& inicial, const QString& filtro,
                                  const QString& extensao, const QString& nomeObjeto);

// Save dialog proposing MontarNomeDocumento(tipo, titulo, detalhe, formato); PDF for formato 0, PNG
// otherwise; asks before overwriting. True when the user chose a file: arquivo gets it (with the
// format's extension added unless the name ends with it) and its folder is remembered. False when
// cancelled.
bool SalvarDocumentoComo(const QString& titulo, const QString& tipo, const QString& detalhe, int formato,
                         QString& arquivo, QWidget* pai = nullptr);

// Folder dialog (title "Selecione a pasta de saída" when the given one is blank). True when the user
// chose a folder: pasta gets it (trimmed) and it is remembered.
bool EscolherPastaSaida(const QString& titulo, QString& pasta, QWidget* pai = nullptr);

// Open dialog for one existing file, Qt's own (in Portuguese, whatever the desktop), starting in the
// user's folder of that kind (Pictures, Music...; the home folder when it does not exist). A name typed
// without extension gets extensao when that is not empty (as "png": "foto" opens foto.png); with an
// empty one the name is taken as typed. Empty when cancelled. preparar, when given, is called with the
// dialog before it opens.
QString EscolherArquivoParaAbrir(QWidget* pai, const QString& titulo, const QString& filtro,
                                 QStandardPaths::StandardLocation inicio, const QString& extensao,
                                 const std::function<void(QFileDialog&)>& preparar = {});
// That dialog for a picture (a candidate's photo, the custom logo), starting in the Pictures folder,
// with a preview (PreviaImagem) of the picture under the cursor beside the list.
QString EscolherImagemParaAbrir(QWidget* pai);
// The preview's side, and its picture: the file's picture fitted to the box (never enlarged), null for
// a file that is not a picture (or no file).
constexpr int kLadoPreviaImagem = 200;
QImage PreviaDaImagem(const QString& arquivo, const QSize& caixa);
// Where such a dialog starts.
QString PastaInicialDoUsuario(QStandardPaths::StandardLocation inicio);
