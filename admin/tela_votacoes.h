#pragma once
// The elections screen (panel Pvot): the list of elections, the election form with its booth-settings
// and duplication switches, and the loading and unloading of the current election that every other
// screen works on.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>

#include "core/ucores.h"

class QColorDialog;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;
class TFlexiSwitch;
class TFmain;
class TRetanguloCor;

class ErroRegra;

// Empties every cell and leaves the grid without data rows (its header stays).
void ZeraTab(QTableWidget* grade);

// ---- Helpers shared by the elections, positions and candidates screens ----
// A button of the program's look (standard style, icon in its dark-text state).
QPushButton* CriarBotao(QWidget* pai, const char* nome, const QString& texto, int x, int y, int w, int h);
// A label and a one-line field (height 28, at most max characters) named as the control.
QLabel* CriarRotulo(QWidget* pai, const char* nome, const QString& texto, int x, int y, int w, int h);
QLineEdit* CriarCampo(QWidget* pai, const char* nome, int x, int y, int w, int max);
void RotulosEmNegrito(std::initializer_list<QLabel*> rotulos);
// Row selection, no editing, no Qt sorting, column widths (0 = hidden).
void ConfigurarGrade(QTableWidget* grade, std::initializer_list<int> larguras);
// Cells by the screens' row numbers: row 1 is the first data row (0 is the title row).
QString TextoCelula(const QTableWidget* grade, int coluna, int linha);
void DefinirCelula(QTableWidget* grade, int coluna, int linha, const QString& texto);
int LinhasDaGrade(const QTableWidget* grade);      // data rows + 1
int LinhaAtualDaGrade(const QTableWidget* grade);  // 0 when none
void DefinirLinhaDaGrade(QTableWidget* grade, int linha);  // rows outside 1 .. data rows are ignored
// A control of the main window by its name (nullptr when that screen is not there).
QWidget* AcharWidgetNaJanela(const char* nome);
template <typename T>
T* AcharNaJanela(const char* nome) {
  return qobject_cast<T*>(AcharWidgetNaJanela(nome));
}
// Runs a handler without arguments of another screen of the main window by its name; false when no
// screen has it.
bool ChamarNaJanela(const char* metodo);
// Shows a refused change and puts the focus on its field (a control below raiz).
void MostrarErroRegra(QWidget* raiz, const ErroRegra& e);

class TTelaVotacoes : public QObject {
  Q_OBJECT
 public:
  TTelaVotacoes(TFmain* fmain, QWidget* painel);

  // ---- Controls ----
  QWidget* Pvot;
  QTableWidget* TabVotacao;
  QPushButton *Bvadicionar, *Bveditar, *Bvduplicar, *Bvexcluir, *Bvabrir, *Bshare;
  QLabel *Lvot, *Lvot1, *Lvot2;
  QFrame* PvotAdi;
  QLineEdit* EvotTitulo;
  QDateEdit* Evotdata;
  QLabel *Lvotdata, *Lvotdata1, *Ltitulo;
  QPushButton *Bvsalvar, *Bvcancelar;
  QFrame* Pconfig;
  QLabel *Lconfig1, *Lconfig2;
  TFlexiSwitch* Cvoturna;
  QFrame* Pduplicar;
  QLabel *Lduplicar, *LFScargo, *LFsconcorrente, *LFSgrupo, *LFSeleitor;
  TFlexiSwitch *FScargo, *Fsconcorrente, *FSgrupo, *FSeleitor;
  TRetanguloCor* RetanguloCor = nullptr;  // made on first use
  QPointer<QColorDialog> DialogoCor;

  // ---- Screen state ----
  struct TConfiguracaoUrnaBase {
    qint32 modo_tela = 0, dispositivo_votacao = 0, dispositivo_controle = 0, monitor = 0, modo_voz = 0,
           automatico = 0, identifica_eleitor = 0;
  } ConfiguracaoUrnaBase;
  QString VotacaoOrigemDuplicacao;

  // The colour dialog (tests replace it): the start colour in, the chosen one out; invalid = cancelled.
  std::function<QColor(const QColor&)> EscolherCor;

  // ---- Interfaces ----
  Q_INVOKABLE void listavotacao();
  Q_INVOKABLE void carregarvotacao();
  Q_INVOKABLE void FecharVotacao();
  Q_INVOKABLE bool AbrirVotacaoEmAndamento();
  void BvadicionarClick(QObject* sender);
  Q_INVOKABLE void BvsalvarClick();
  Q_INVOKABLE void BvcancelarClick();
  Q_INVOKABLE void BvexcluirClick();
  Q_INVOKABLE void BicomecarClick();
  void TabVotacaoSelection(int coluna, int linha);  // linha counts from 1 (0 is the title row)
  void TabVotacaoHeaderClick(bool ehColuna, int indice);
  Q_INVOKABLE void CorAbrir();
  Q_INVOKABLE void GerarRetanguloCor();
  void RetanguloCorClick();
  void FScargoDirection();
  void FsconcorrenteDirection();
  void FSgrupoDirection();
  void FSeleitorChange();
  int LinhaVotacaoNaTabela(const QString& id) const;  // grid row from 1, -1 when not listed
  Q_INVOKABLE void AtualizarLinhaVotacaoNaTabela();

  // Grid helpers: rows counted from 1 as the screen's rules do (0 is the title row).
  int RowCount() const;       // data rows + 1
  int LinhaAtual() const;     // 0 when none
  void DefinirLinhaAtual(int linha);
  QString Celula(int coluna, int linha) const;

 private:
  void CriarControles();
  TFmain* fmain_;
};
