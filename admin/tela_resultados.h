#pragma once
// The results screen (panel Pres): the chosen position's result table and the election's summary from
// the tally service, the group choice and weights of an election with voter identification, the
// percentage switch, copy and CSV export of the table, and the result documents.
//
// The screen keeps its choices in the context as they stand on screen: Atual.GruposSelecionados (the
// ticked group ids), Atual.ResultadoPonderado (the weights switch) and Atual.PercentualSobreTotal (the
// percentage switch off). The documents and posts run the tally with exactly these choices.
#include <QString>
#include <QStringList>
#include <functional>

#include "admin/utelabase.h"
#include "documents/uimpressaociranduvel.h"

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QWidget;
class TApuracao;
struct TEmpateUltimaVaga;
class TFlexiSwitch;
class TFmain;

class TTelaResultados : public TTelaBase {
  Q_OBJECT
 public:
  TTelaResultados(TFmain* fmain, QWidget* painel);

  QWidget* Pres;
  QLabel* LcarR;
  QComboBox* CcarR;
  QTableWidget* TabResultado;
  // Under the table, only when the position's tie marks more candidates than places: says so.
  QLabel* Lempate;
  TFlexiSwitch *Spercentuais, *Spesos;
  QLabel *LSpercentuais, *Lgrupo, *LgrupoS, *Lpesos;
  QPushButton* BgruR;
  QFrame* Panel1;
  QLabel *Lresumo, *LtData, *LtDuracao, *LtTotal, *LtValido, *LtBranco, *LtNulo;
  QLabel *Ldata, *Lduracao, *Ltotal, *Lvalido, *Lbranco, *Lnulo;
  QLabel *Ltabela, *Lconfigurna25, *Lconfigurna26;
  QPushButton *BcopiarR, *BcsvR, *Bpdf, *Bvencedores, *Bata, *Bpresenca, *Bshare1;
  QFrame* Pselecao;
  QLabel* Lselecao;
  QListWidget* CKgrupo;
  QPushButton *Btodos, *BlimparG, *BinverterG, *BaplicarG, *BcancelarG;

  // The save dialog of the CSV export (tests replace it): the chosen file, empty when cancelled.
  std::function<QString(const QString& proposto)> EscolherArquivoCsv;

  // The refresh run each time the screen is shown.
  void Resultado();
  // The summary box (of the chosen position, else of the whole election), from the given tally or a
  // new one.
  void ApurarVotacao(const TApuracao* apuracao = nullptr);
  // The result table of Atual.CargoSelecionadoId, then the summary from the same tally.
  void ExibirResultadoCiranduvel();
  void AtualizarSelecaoGrupos();
  void CcarRChange();
  void SpercentuaisChange();
  void SpesosChange();
  void BgruRClick();
  void BtodosClick();
  void BlimparGClick();
  void BinverterGClick();
  void BaplicarGClick();
  void BcancelarGClick();
  void AjustarGruposNoLabel(QLabel* rotulo, int margem, bool todos);
  void CopiarResultadoParaClipboard();
  bool SalvarResultadoComoCSV();  // false when cancelled or failed
  void BcopiarRClick();
  void BcsvRClick();
  void TabResultadoHeaderClick(int coluna);
  // Every group of the election listed and ticked (loading an election).
  void MarcarTodosGrupos();
  // The document buttons: Bpdf the results table, Bvencedores the winner posts, Bata the closing
  // minutes, Bpresenca the attendance list.
  void GerarDocumento(TDocumentoMaterial documento);

  void CancelarEdicao() override { BcancelarGClick(); }
  void IniciarVazia() override;
  void CarregarVotacao(const TDadosVotacao& v) override;
  void FecharVotacao() override;

 private:
  void CriarControles();
  void ListarGrupos();
  void LimparResultado();  // table empty, summary "-", export and PDF off
  void GuardarEscolhas();  // the switches into the context
  // The summary box's title: it says its counts are plain when the table beside it is weighted.
  void TitularResumo();
  // The line naming the counted groups that heads the copy and the CSV (empty: none).
  QString LinhaGruposDaExportacao() const;
  // The tie line under the table (nullptr or no tie: hidden, the table at its full height).
  void MostrarEmpate(const TEmpateUltimaVaga* empate);
  QString notaEmpate_;  // the tie line of the table on screen, whole (empty: none)
  bool gruposCrescente_ = false;  // direction of the next opening of the group panel
  QStringList gruposAplicados_;   // names of the groups ticked at the last "Aplicar", in list order
  bool gruposEscolhidos_ = false;  // a group choice was applied since the screen was emptied
  bool tabelaPonderada_ = false;  // the result table on screen counts votes by their group's weight
};
