#include "booth/janelas/uformoperador.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
template <class T>
T* Novo(QWidget* pai, const char* nome) {
  auto* w = new T(pai);
  w->setObjectName(nome);
  if (pai && pai->layout()) pai->layout()->addWidget(w);
  return w;
}
}  // namespace

TFormOperador::TFormOperador(QWidget* parent) : QWidget(parent) {
  setObjectName("FormOperador");
  new QVBoxLayout(this);
  Ptela = Novo<QWidget>(this, "Ptela");
  Ifundo = Novo<QLabel>(Ptela, "Ifundo");
  IlogoP = Novo<QLabel>(Ptela, "IlogoP");
  Linst = Novo<QLabel>(Ptela, "Linst");
  Ltit = Novo<QLabel>(Ptela, "Ltit");
  Pteclado = Novo<QWidget>(this, "Pteclado");
  Pnum = Novo<QWidget>(this, "Pnum");
  Pmouse = Novo<QWidget>(this, "Pmouse");
  Burnavotar = Novo<QPushButton>(Pmouse, "Burnavotar");
  burnaencerrar = Novo<QPushButton>(Pmouse, "burnaencerrar");
  burnasuspender = Novo<QPushButton>(Pmouse, "burnasuspender");
  PStatus = Novo<QLabel>(this, "PStatus");
  Lvotacao = Novo<QLabel>(PStatus, "Lvotacao");
  Linicio = Novo<QLabel>(PStatus, "Linicio");
  Lduracao = Novo<QLabel>(PStatus, "Lduracao");
  Lvotoatual = Novo<QLabel>(PStatus, "Lvotoatual");
  Lvotos = Novo<QLabel>(PStatus, "Lvotos");
  Lsessao = Novo<QLabel>(PStatus, "Lsessao");
  Lauto = Novo<QLabel>(PStatus, "Lauto");
  Peleitor = Novo<QWidget>(this, "Peleitor");
  Edoc = Novo<QLineEdit>(Peleitor, "Edoc");
  Lmsgeleitor = Novo<QLabel>(Peleitor, "Lmsgeleitor");
  Cnome = Novo<QLabel>(Peleitor, "Cnome");
  Cgru = Novo<QLabel>(Peleitor, "Cgru");
  Pgrupo = Novo<QWidget>(this, "Pgrupo");
  Cgrupo = Novo<QComboBox>(Pgrupo, "Cgrupo");
  Lprimeirog = Novo<QLabel>(Pgrupo, "Lprimeirog");
  Lultimog = Novo<QLabel>(Pgrupo, "Lultimog");
  Leleitoresg = Novo<QLabel>(Pgrupo, "Leleitoresg");
  Lvotosg = Novo<QLabel>(Pgrupo, "Lvotosg");
}

TFormOperador::~TFormOperador() = default;

void TFormOperador::VincularEventos(const TEventosOperador& eventos) { FEventos = eventos; }
void TFormOperador::MostrarEstado(qint32 estado) { Lvotacao->setText(TextoEstadoOperador(estado)); }
void TFormOperador::MostrarSessao(const QString&, const QString&) {}
void TFormOperador::MostrarStatus(const QString& texto) { PStatus->setText(texto); }
void TFormOperador::MostrarPosicao(int, int, int, int) {}
void TFormOperador::MostrarContagemAuto(bool, int) {}
void TFormOperador::MostrarTotalVotos(qint64 n) { Lvotos->setText(QString::number(n)); }
void TFormOperador::MostrarDuracao(qint64) {}
void TFormOperador::VotoRegistrado(qint64, const QString&) {}
void TFormOperador::LimparEleitorSelecionado() {
  FEleitorSelecionado = false;
  FIdEleitorSelecionado = 0;
  FGrupoEleitorSelecionado = 0;
}
void TFormOperador::LimparDocumento() { Edoc->clear(); }
void TFormOperador::SetIdentificaEleitor(bool ligado) {
  FIdentificaEleitor = ligado;
  Peleitor->setVisible(ligado);
  Pgrupo->setVisible(ligado);
}
void TFormOperador::SetDispositivoOperador(int dispositivo) { FDispositivoControle = dispositivo; }
QString TFormOperador::NomeEleitor() const { return Cnome->text(); }
void TFormOperador::PedirDocumento() {}
void TFormOperador::MostrarEleitorJaVotou() {}
void TFormOperador::Mostrar() {
  show();
  raise();
  activateWindow();
}
void TFormOperador::Ocultar() { hide(); }
bool TFormOperador::Visivel() const { return isVisible(); }
void TFormOperador::Fechar() {
  FFechando = true;
  close();
}
void TFormOperador::RenovarEstatisticasGrupo() {}
QString TFormOperador::TextoEstadoOperador(qint32 estado) {
  switch (estado) {
    case 0: return "AGUARDANDO (FIM)";
    case 1: return "AGUARDANDO DOCUMENTO";
    case 2: return "LIBERADO";
    case 3: return "DIGITANDO";
    case 4: return "CONFIRMAÇÃO";
    case 5: return "CONCLUÍDO";
    case 6: return "SUSPENSO";
    default: return "DESCONHECIDO";
  }
}
void TFormOperador::closeEvent(QCloseEvent* e) {
  if (FFechando) e->accept();
  else e->ignore();
}
void TFormOperador::MostrarPainelDispositivo(int dispositivo) {
  Pteclado->setVisible(dispositivo == 0);
  Pnum->setVisible(dispositivo == 1);
  Pmouse->setVisible(dispositivo == 2);
}
void TFormOperador::ArranjarFaixa() { Ptela->hide(); }
void TFormOperador::ArranjarEncaixado(TColor cor, const QPixmap& logo, const QString& inst) {
  Ptela->show();
  Linst->setText(inst);
}
