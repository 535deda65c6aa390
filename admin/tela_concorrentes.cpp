/*
 * Runs the candidates screen: the Ccar combo picks a position, a grid (name, number, hidden id)
 * lists that position's candidates, and the Pconadi frame holds a form with name, number, details,
 * a photo and a voice clip. The screen reads and writes the shared selection in Atual: the
 * positions screen sets Atual.CargoSelecionadoId, fills Ccar and calls listaconcorrente, and this
 * screen moves that screen's current row when Ccar changes. Saving and deleting a candidate also
 * adjust the count column on the positions grid. The photo is tracked in FotoAtual and FotoEstado,
 * which tells a save whether to keep, replace or remove the stored one.
 */
#include "admin/tela_concorrentes.h"

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>

#include "admin/tela_cargos.h"
#include "admin/uformulario.h"
#include "admin/usalvar.h"
#include "core/ucontexto.h"
#include "admin/usomtela.h"
#include "admin/ugrade.h"
#include "admin/umain.h"
#include "visual/uvisual.h"
#include "booth/uvoz.h"
#include "core/uapp.h"
#include "core/udialogo.h"
#include "core/uvotacoes.h"

TTelaConcorrentes::TTelaConcorrentes(TFmain* fmain, QWidget* painel)
    : TTelaBase(fmain, painel, "TelaConcorrentes"), Pcon(painel) {
  CriarControles();
  DefinirGrade(TabConcorrente, 2);
  DefinirFormulario(Pconadi);
  // Opens the image dialog over this panel; the member is a std::function, so it can be replaced.
  EscolherArquivoImagem = [this] { return EscolherImagemParaAbrir(Pcon); };
}

// Used when no election is loaded: the list and voice buttons are turned off and the grid is
// emptied.
void TTelaConcorrentes::IniciarVazia() {
  for (QPushButton* b : {Bplaycon, Blimparsomcon, Bconadi, Bconeditar, Bconapagar}) DesabilitarBotao(b);
  ZeraTab(TabConcorrente);
}

// The combo is emptied with its signals blocked, so CcarChange does not run against a closed
// election.
void TTelaConcorrentes::FecharVotacao() {
  ZeraTab(TabConcorrente);
  const QSignalBlocker bloqueio(Ccar);
  Ccar->clear();
  Ccar->setCurrentIndex(-1);
}

void TTelaConcorrentes::CriarControles() {
  QWidget* p = Pcon;
  Ccar = new QComboBox(p);
  Ccar->setObjectName(QStringLiteral("Ccar"));
  Ccar->setGeometry(20, 104, 430, 30);
  // The combo stays disabled until the positions screen's CargosCombo fills it.
  Ccar->setEnabled(false);
  connect(Ccar, &QComboBox::currentIndexChanged, this, [this] { Protegido([&] { CcarChange(); }, "CcarChange"); });

  TabConcorrente = new QTableWidget(0, 3, p);
  TabConcorrente->setObjectName(QStringLiteral("TabConcorrente"));
  TabConcorrente->setProperty("Tag", 4);
  TabConcorrente->setGeometry(20, 144, 430, 456);
  TabConcorrente->setHorizontalHeaderLabels({QStringLiteral("Nome"), QStringLiteral("Número"), QStringLiteral("Id")});
  // The Id column has width 0, keeping each candidate's id in the grid without showing it.
  ConfigurarGrade(TabConcorrente, {280, 60, 0});
  connect(TabConcorrente, &QTableWidget::currentCellChanged, this, [this](int linha, int coluna, int, int) {
    if (linha >= 0) Protegido([&] { TabconcorrenteSelection(coluna, linha + 1); }, "TabconcorrenteSelection");
  });
  // A click on a column header sorts the grid by that column.
  connect(TabConcorrente->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int i) { Protegido([&] { TabConcorrenteHeaderClick(true, i); }, "TabConcorrenteHeaderClick"); });

  Lcon1 = CriarRotulo(p, "Lcon1", QStringLiteral("Ferramentas"), 470, 104, 200, 22);
  RotulosEmNegrito({Lcon1});
  Bconadi = CriarBotao(p, "Bconadi", QStringLiteral("Adicionar"), 470, 130, 200, 40);
  Bconeditar = CriarBotao(p, "Bconeditar", QStringLiteral("Editar"), 470, 178, 200, 40);
  Bconapagar = CriarBotao(p, "Bconapagar", QStringLiteral("Excluir"), 470, 226, 200, 40);
  for (QPushButton* b : {Bconadi, Bconeditar})
    connect(b, &QPushButton::clicked, this, [this, b] { Protegido([&] { BconadiClick(b); }, "BconadiClick"); });
  connect(Bconapagar, &QPushButton::clicked, this, [this] { Protegido([&] { BconapagarClick(); }, "BconapagarClick"); });
  // Adicionar, Editar and Excluir start disabled; listaconcorrente and CargosCombo turn them on
  // once there is something to act on.
  for (QPushButton* b : {Bconadi, Bconeditar, Bconapagar}) DesabilitarBotao(b);

  Pconadi = new QFrame(p);
  Pconadi->setObjectName(QStringLiteral("Pconadi"));
  Pconadi->setGeometry(462, 100, 362, 556);
  Pconadi->setAutoFillBackground(true);
  Pconadi->setFrameShape(QFrame::StyledPanel);
  QWidget* f = Pconadi;
  LEcon = CriarRotulo(f, "LEcon", QStringLiteral("Concorrente"), 16, 8, 320, 20);
  Econ = CriarCampo(f, "Econ", 16, 28, 330, 40);
  LEconN = CriarRotulo(f, "LEconN", QStringLiteral("Número"), 16, 62, 150, 20);
  EconN = CriarCampo(f, "EconN", 16, 82, 120, 2);
  // Two characters at first; the positions screen changes this limit to the selected position's
  // digit count.
  LimitarCampoNumero(EconN, 2);
  LEinf = CriarRotulo(f, "LEinf", QStringLiteral("Detalhes"), 16, 116, 320, 20);
  Einf = CriarCampo(f, "Einf", 16, 136, 330, 40);

  LImagecon = CriarRotulo(f, "LImagecon", QStringLiteral("Imagem"), 16, 172, 200, 20);
  Imagecon = new QLabel(f);
  Imagecon->setObjectName(QStringLiteral("Imagecon"));
  Imagecon->setGeometry(16, 194, 208, 117);
  Imagecon->setAlignment(Qt::AlignCenter);
  Imagecon->setFrameShape(QFrame::Box);
  Imagecon->setCursor(Qt::PointingHandCursor);
  // The photo box is clickable: the event filter turns a left-button release on it into a photo
  // choice.
  Imagecon->installEventFilter(this);
  LnotaImagem = CriarRotulo(f, "LnotaImagem",
                       QStringLiteral("Proporção: 16:9\nResolução mínima:\n960 × 540"), 232, 194, 120, 60);
  Bconimagem = CriarBotao(f, "Bconimagem", QString(), 232, 268, 44, 40);
  Bconapagarimage = CriarBotao(f, "Bconapagarimage", QString(), 284, 268, 44, 40);
  connect(Bconimagem, &QPushButton::clicked, this, [this] { Protegido([&] { BconimagemClick(); }, "BconimagemClick"); });
  connect(Bconapagarimage, &QPushButton::clicked, this,
          [this] { Protegido([&] { BconapagarimageClick(); }, "BconapagarimageClick"); });

  Lsomcon = CriarRotulo(f, "Lsomcon", QStringLiteral("Mensagem de voz"), 16, 322, 320, 20);
  Bsomcon = CriarBotao(f, "Bsomcon", QString(), 16, 344, 44, 40);
  Bgerarsomcon = CriarBotao(f, "Bgerarsomcon", QString(), 68, 344, 44, 40);
  Bplaycon = CriarBotao(f, "Bplaycon", QString(), 120, 344, 44, 40);
  Blimparsomcon = CriarBotao(f, "Blimparsomcon", QString(), 172, 344, 44, 40);
  connect(Bsomcon, &QPushButton::clicked, this, [this] { Protegido([&] { BsomconClick(); }, "BsomconClick"); });
  connect(Bgerarsomcon, &QPushButton::clicked, this, [this] { Protegido([&] { BgerarsomconClick(); }, "BgerarsomconClick"); });
  connect(Bplaycon, &QPushButton::clicked, this, [this] { Protegido([&] { BplayconClick(); }, "BplayconClick"); });
  connect(Blimparsomcon, &QPushButton::clicked, this,
          [this] { Protegido([&] { BlimparsomconClick(); }, "BlimparsomconClick"); });
  for (QPushButton* b : {Bplaycon, Blimparsomcon, Bconapagarimage}) DesabilitarBotao(b);

  Bconsal = CriarBotao(f, "Bconsal", QStringLiteral("Salvar"), 16, 440, 150, 44);
  Bconcancelar = CriarBotao(f, "Bconcancelar", QStringLiteral("Cancelar"), 178, 440, 150, 44);
  connect(Bconsal, &QPushButton::clicked, this, [this] { Protegido([&] { BconsalClick(); }, "BconsalClick"); });
  connect(Bconcancelar, &QPushButton::clicked, this, [this] { Protegido([&] { BconcancelarClick(); }, "BconcancelarClick"); });
  // The form stays hidden until Adicionar or Editar shows it.
  Pconadi->hide();
}

bool TTelaConcorrentes::eventFilter(QObject* obj, QEvent* ev) {
  // Only a left-button release on the enabled photo box is taken; all other events go through
  // unchanged.
  if (obj == Imagecon && ev->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(ev)->button() == Qt::LeftButton && Imagecon->isEnabled()) {
    Protegido([&] { BconimagemClick(); }, "BconimagemClick");
    return true;
  }
  return QObject::eventFilter(obj, ev);
}



// ---- Listing and selection -----------------------------------------------------------------------------

void TTelaConcorrentes::listaconcorrente() {
  // Rebuilds the grid from the database for the position in Atual.CargoSelecionadoId. Signals stay
  // blocked for the whole method, so the sorting and the first-row selection below do not fire
  // TabconcorrenteSelection; the selected id is set by hand instead.
  ZeraTab(TabConcorrente);
  const auto linhas = ListarConcorrentes(Atual.CargoSelecionadoId);
  const QSignalBlocker bloqueio(TabConcorrente);
  TabConcorrente->setRowCount(static_cast<int>(linhas.size()));
  int r = 1;
  for (const auto& l : linhas) {
    DefinirCelula(TabConcorrente, 0, r, l.nome);
    DefinirCelula(TabConcorrente, 1, r, l.numero);
    DefinirCelulaNumero(TabConcorrente, 2, r, l.id);
    ++r;
  }
  // No candidates: the selection is cleared and edit and delete are turned off.
  if (linhas.empty()) {
    Atual.ConcorrenteSelecionadoId = 0;
    DesabilitarBotao(Bconeditar);
    DesabilitarBotao(Bconapagar);
    return;
  }
  HabilitarBotao(Bconeditar);
  HabilitarBotao(Bconapagar);
  // The rows are sorted on column 0 before the first row is made current, so the selection is the
  // first candidate in sorted order.
  OrdenarGrade(TabConcorrente, 0, true, 1);
  TabConcorrente->setCurrentCell(0, 0);
  Atual.ConcorrenteSelecionadoId = IdNaLinha(1);
}

void TTelaConcorrentes::CcarChange() {
  // Changes made while the screen is still loading are ignored.
  if (!Atual.TelaCarregada) return;
  // Combo index i matches grid row i + 1 on the positions screen; -1 (nothing chosen) leaves that
  // grid alone.
  if (fmain_ && fmain_->TelaCargos && Ccar->currentIndex() >= 0) fmain_->TelaCargos->DefinirLinhaAtual(Ccar->currentIndex() + 1);
  listaconcorrente();
}

void TTelaConcorrentes::TabconcorrenteSelection(int, int linha) {
  // Rows outside the grid are ignored, keeping the last valid selection.
  if (linha >= 1 && linha < RowCount()) Atual.ConcorrenteSelecionadoId = IdNaLinha(linha);
}

void TTelaConcorrentes::TabConcorrenteHeaderClick(bool ehColuna, int indice) {
  OrdenarGrade(TabConcorrente, indice, ehColuna, 0);
  // Sorting moves rows under the current cell, so the selected id is read again from whatever row
  // is now current.
  if (LinhaAtual() > 0) TabconcorrenteSelection(0, LinhaAtual());
}

// ---- The candidate form ----------------------------------------------------------------------------------

void TTelaConcorrentes::MostrarFoto(const QImage& foto) {
  if (foto.isNull()) {
    Imagecon->clear();
    return;
  }
  // The image is scaled to the label's size with its aspect ratio kept, so a picture of another
  // shape is letterboxed rather than stretched. A null image empties the box.
  Imagecon->setPixmap(QPixmap::fromImage(foto.scaled(Imagecon->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Opens the form for a new candidate or, with sender Bconeditar, for the selected one. FotoEstado
// starts at Manter, so a save that never touches the photo leaves the stored one as it is.
void TTelaConcorrentes::BconadiClick(QObject* sender) {
  for (QPushButton* b : {Bconadi, Bconapagar, Bconeditar, Bplaycon, Blimparsomcon, Bconapagarimage}) DesabilitarBotao(b);
  Econ->clear();
  EconN->clear();
  Einf->clear();
  FotoAtual = QImage();
  FotoEstado = TFotoSalvar::Manter;
  MostrarFoto(FotoAtual);
  LimparAudioAtual();
  if (sender == Bconeditar) {
    const TConcorrente c = LerConcorrente(Atual.ConcorrenteSelecionadoId);
    Econ->setText(c.nome);
    EconN->setText(c.numero);
    Einf->setText(c.legenda);
    // An empty stored photo leaves the box empty and the remove-photo button off.
    if (!c.foto.isEmpty()) {
      FotoAtual = QImage::fromData(c.foto);
      MostrarFoto(FotoAtual);
      HabilitarBotao(Bconapagarimage);
    }
    MostrarSomDoRegistro(c.som, Bplaycon, Blimparsomcon);
  } else {
    // An id of 0 tells BconsalClick that the save is a new candidate.
    Atual.ConcorrenteSelecionadoId = 0;
  }
  MostrarFormulario({Ccar, TabConcorrente, Lcon1});
  Econ->setFocus();
}

// Gathers the form into a TConcorrenteEdicao for SalvarConcorrente, which raises ErroRegra on a
// rule break and otherwise returns the saved candidate's id. The photo is encoded as JPEG only
// when a new picture was chosen; Manter and Remover send only the state.
void TTelaConcorrentes::BconsalClick() {
  TConcorrenteEdicao c;
  c.idConcorrente = Atual.ConcorrenteSelecionadoId;
  c.idCargo = Atual.CargoSelecionadoId;
  c.nome = Econ->text();
  c.numero = EconN->text();
  c.legenda = Einf->text();
  c.foto = FotoEstado;
  if (FotoEstado == TFotoSalvar::Nova) c.fotoJpeg = ImagemParaJpegStream(FotoAtual, kQualidadeFotoConcorrente);
  if (TemAudioAtual()) c.som = AudioAtual;
  const bool edicao = c.idConcorrente != 0;
  qint64 id = 0;
  try {
    id = SalvarConcorrente(c);
  } catch (const ErroRegra& e) {
    // On a duplicate the number is cleared before the error is shown, so the user types another.
    if (e.tipo == TTipoRegra::Duplicado) EconN->clear();
    MostrarErroRegra(e, {Econ, EconN, Einf});
    return;
  }
  // A new candidate adds 1 to the count shown on the positions grid's current row; an edit leaves
  // that count as it is.
  if (!edicao && fmain_ && fmain_->TelaCargos) fmain_->TelaCargos->SomarConcorrentesNaLinhaAtual(1);
  listaconcorrente();
  // An edit reselects the saved candidate by its id, since sorting may have moved its row; a new
  // candidate leaves the first row selected by listaconcorrente.
  if (edicao) {
    for (int r = 1; r < RowCount(); ++r)
      if (IdNaLinha(r) == id) {
        DefinirLinhaAtual(r);
        break;
      }
  }
  EsconderFormulario({Ccar, TabConcorrente, Lcon1});
  PararSom();
  LimparAudioAtual();
  HabilitarBotao(Bconadi);
}

// Closes the form. If candidates exist but none is current, the first row is selected with signals
// blocked and its id read directly, so edit and delete act on a shown row.
void TTelaConcorrentes::BconcancelarClick() {
  if (RowCount() > 1) {
    if (LinhaAtual() < 1) {
      const QSignalBlocker bloqueio(TabConcorrente);
      TabConcorrente->setCurrentCell(0, 0);
    }
    Atual.ConcorrenteSelecionadoId = IdDaLinhaAtual();
    HabilitarBotao(Bconeditar);
    HabilitarBotao(Bconapagar);
  }
  EsconderFormulario({TabConcorrente, Ccar, Lcon1});
  HabilitarBotao(Bconadi);
  PararSom();
  LimparAudioAtual();
}

void TTelaConcorrentes::BconapagarClick() {
  // Only an answer of 1 from Confirmar deletes.
  if (Confirmar(QStringLiteral("Tem certeza?")) != 1) return;
  try {
    ExcluirConcorrente(Atual.ConcorrenteSelecionadoId);
  } catch (const ErroRegra& e) {
    MostrarErroRegra(e);
    return;
  }
  // The positions grid's count for the current row drops by 1, matching the deletion.
  if (fmain_ && fmain_->TelaCargos) fmain_->TelaCargos->SomarConcorrentesNaLinhaAtual(-1);
  listaconcorrente();
}

// ---- Photo ---------------------------------------------------------------------------------------------

void TTelaConcorrentes::BconimagemClick() {
  const QString arquivo = EscolherArquivoImagem ? EscolherArquivoImagem() : QString();
  // A cancelled dialog returns an empty name and changes nothing.
  if (arquivo.isEmpty()) return;
  // The form keeps its photo (and what a save will store) until a new picture has really been read.
  const QImage lida(arquivo);
  if (lida.isNull()) {
    Mensagem(QStringLiteral("MSG C04: Não foi possível carregar o arquivo"));
    return;
  }
  bool cortou = false, lados = false, topoBase = false;
  // The picture is fitted to the candidate photo box; cortou reports that parts were cut, and
  // lados and topoBase tell which sides, which pick the messages shown.
  FotoAtual = AjustarImagemNaCaixa(lida, kLarguraFotoConcorrente, kAlturaFotoConcorrente, cortou, lados, topoBase);
  // Nova makes the next save encode FotoAtual as the candidate's new photo.
  FotoEstado = TFotoSalvar::Nova;
  MostrarFoto(FotoAtual);
  if (cortou)
    for (const QString& m : MensagensCorteImagem(lados, topoBase)) Mensagem(m);
  HabilitarBotao(Bconapagarimage);
}

void TTelaConcorrentes::BconapagarimageClick() {
  if (Confirmar(QStringLiteral("Tem certeza?")) != 1) return;
  FotoAtual = QImage();
  // Remover makes the next save delete the stored photo, even though the form now shows none.
  FotoEstado = TFotoSalvar::Remover;
  MostrarFoto(FotoAtual);
  DesabilitarBotao(Bconapagarimage);
}

// ---- Voice clip ------------------------------------------------------------------------------------------

void TTelaConcorrentes::BsomconClick() { CarregarSomDeArquivo(Pcon, EscolherArquivoAudio, Bplaycon, Blimparsomcon); }

void TTelaConcorrentes::BgerarsomconClick() {
  // The clip is generated from the name in Econ; the given message is what appears when that field
  // is empty.
  GerarSomDoCampo(Econ, QStringLiteral("Insira o nome do concorrente para gerar o áudio"), Bplaycon, Blimparsomcon);
}

void TTelaConcorrentes::BplayconClick() { TocarSomDoFormulario(); }

void TTelaConcorrentes::BlimparsomconClick() { LimparSomDoFormulario(Bplaycon, Blimparsomcon); }
