#pragma once
// Pieces the benches share: the temporary folders the program writes to, silent dialogs and sound,
// vote rows in bulk with the plain sqlite3 API, percentiles and a photo with detail.
#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <optional>
#include <utility>
#include <vector>

#include "booth/ujanelas_urna.h"
#include "core/udialogo.h"

class TDtm;

// Creates data/, state/ and run/ (owner only) under raiz and points XDG_DATA_HOME, XDG_STATE_HOME and
// XDG_RUNTIME_DIR at them.
void PrepararPastasXdg(const QString& raiz);

// The folders of one area of the bench: a new folder "ciranduvel-bench-XXXXXX" in the system's
// temporary folder (never the current one), prepared by PrepararPastasXdg. At its end the
// single-instance lock taken in it is let go, the variables and the program's folder paths get the
// values they had before, and the folder is removed with all it holds.
class TPastasXdgBench {
 public:
  TPastasXdgBench();
  ~TPastasXdgBench();
  TPastasXdgBench(const TPastasXdgBench&) = delete;
  TPastasXdgBench& operator=(const TPastasXdgBench&) = delete;
  bool Valida() const { return raiz_.isValid(); }
  QString Raiz() const { return raiz_.path(); }

 private:
  std::vector<std::pair<const char*, std::optional<QByteArray>>> variaveis_;
  QString pastaDados_, arquivoConfig_;
  QTemporaryDir raiz_;
};

// From now on Qt's own messages go to stderr as "qt: <text>", apart from the figures on stdout; the
// offscreen platform's notices that its windows cannot do something ("This plugin does not support
// raise()", printed at every window shown) are dropped. The handler that was in place.
QtMessageHandler SepararMensagensQt();

// Dialogs that ask nothing: every confirmation answered "no", errors (and messages, when asked) printed
// on stderr.
class TDialogosBench : public IDialogos {
 public:
  explicit TDialogosBench(bool imprimirMensagens = true) : imprimirMensagens_(imprimirMensagens) {}
  void Mensagem(const QString& l1, const QString&, const QString&) override;
  int Confirmar(const QString&, const QString&, const QString&) override { return 2; }
  void Aviso(const QString&, const QString&) override {}
  void MostrarProgresso(const QString&, const QString&, const QString&) override {}
  void FecharProgresso() override {}
  void MostrarErro(const QString& t) override;

 private:
  bool imprimirMensagens_;
};

class TSomMudo : public ISomUrna {
 public:
  void TocarSom(int, bool) override {}
  void FalarNumero(int, bool) override {}
  void TocarWavBytes(const QByteArray&, bool) override {}
  void PararSom() override {}
};

// The p-th percentile (0..1) of v, the nearest rank.
double Percentil(std::vector<double> v, double p);

// The median: the mean of the two middle values of an even count.
double Mediana(std::vector<double> v);

// The middle value (the upper one of an even count), 0 for none.
double ValorDoMeio(std::vector<double> v);

// The first column of the first row of sql, as text.
QString Pragma(sqlite3* db, const char* sql);

// Runs sql; prints the engine's message and throws on failure.
void Exec(sqlite3* db, const char* sql);

// n vote rows of type tipo in one transaction with the plain API; concorrente 0 stores NULL.
void EncherVotos(sqlite3* db, qint64 votacao, qint64 cargo, qint64 concorrente, qint64 grupo, int n,
                 const char* tipo);

// Two positions of two digits, each with ten candidates numbered 10 to 19, in election votacao: the
// first with three votes, the second with one. Their ids, in order.
std::vector<qint64> CriarCargos(TDtm& d, qint64 votacao);

// A 960 x 540 JPEG photo with detail, as a camera gives.
QByteArray FotoDeCamera(int semente);
