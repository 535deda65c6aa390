#include "booth/janelas/uformvotacao.h"

#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "booth/janelas/uframe_voto_cartaz.h"
#include "booth/janelas/uframe_voto_classico.h"

TFormVotacao::TFormVotacao(QWidget* parent) : QWidget(parent) {
  setObjectName("FormVotacao");
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  Pvotacao = new QWidget(this);
  Pvotacao->setObjectName("Pvotacao");
  IlogoP = new QLabel(Pvotacao);
  IlogoP->setObjectName("IlogoP");
  Linst = new QLabel(Pvotacao);
  Linst->setObjectName("Linst");
  Ldoc = new QLabel(Pvotacao);
  Ldoc->setObjectName("Ldoc");
  Ltitulo = new QLabel("Votação", Pvotacao);
  Ltitulo->setObjectName("Ltitulo");
  PanelHost = new QWidget(this);
  PanelHost->setObjectName("PanelHost");
  new QVBoxLayout(PanelHost);
  PanelHost->layout()->setContentsMargins(0, 0, 0, 0);
  Lfim = new QLabel("FIM", this);
  Lfim->setObjectName("Lfim");
  lay->addWidget(Pvotacao);
  lay->addWidget(PanelHost, 1);
  lay->addWidget(Lfim);
  Lfim->hide();
  TimerFim = new QTimer(this);
  TimerFim->setSingleShot(true);
}

TFormVotacao::~TFormVotacao() = default;

void TFormVotacao::VincularEventos(const TEventosVotacao& eventos) { FEventos = eventos; }
void TFormVotacao::SetAguardando(bool aguardando) {
  FEmSessao = !aguardando;
  PanelHost->setVisible(!aguardando);
  if (!aguardando) FTeveSessao = true;
}
void TFormVotacao::NotificarAguardando() {
  if (FFrame) FFrame->NotificarAguardando();
}
void TFormVotacao::PrepararEntrada() {
  if (FFrame) FFrame->PrepararEntrada();
}
void TFormVotacao::LimparEntrada() {
  if (FFrame) FFrame->LimparEntrada();
}
void TFormVotacao::MostrarConfirmacao(bool mostrar) {
  if (FFrame) FFrame->MostrarConfirmacao(mostrar);
}
QString TFormVotacao::GetNumeroDigitado() const { return FFrame ? FFrame->GetNumeroDigitado() : QString(); }
void TFormVotacao::SetTituloCargo(const QString& titulo, int voto, int total) {
  FTituloCargo = titulo;
  FVotoAtual = voto;
  FTotalVotos = total;
  if (FFrame) FFrame->SetTituloCargo(titulo, voto, total);
}
void TFormVotacao::SetEleitor(const QString& nome) {
  FNomeEleitor = nome.trimmed();
  if (FFrame) FFrame->SetEleitor(FNomeEleitor);
}
void TFormVotacao::LimparEleitor() {
  FNomeEleitor.clear();
  if (FFrame) FFrame->SetEleitor(QString());
}
void TFormVotacao::MarcarJaEscolhidos(const QStringList& numeros) {
  if (FFrame) FFrame->MarcarJaEscolhidos(numeros);
}
void TFormVotacao::MostrarRecusa(const QString& numero) {
  if (FFrame) FFrame->MostrarRecusa(numero);
}
void TFormVotacao::SetModoVoz(bool ligado) {
  FModoVoz = ligado;
  if (FFrame) FFrame->SetModoVoz(ligado);
}
void TFormVotacao::SetDispositivoControleAtual(int dispositivo) { FDispositivoControleAtual = dispositivo; }
void TFormVotacao::MostrarParaVotar() {
  show();
  raise();
  activateWindow();
}
void TFormVotacao::CriarFrameVoto(int modo, int dispositivo) {
  FModoTela = modo;
  if (FFrame) {
    FFrame->hide();
    FFrame->setParent(nullptr);
    FFrame->deleteLater();
    FFrame = nullptr;
  }
  if (modo == 0)
    FFrame = new TFrameVotoClassico(PanelHost);
  else if (modo == 1)
    FFrame = new TFrameVotoCartaz(PanelHost);
  else
    return;
  PanelHost->layout()->addWidget(FFrame);
  FFrame->SetModoVoz(FModoVoz);
  FFrame->SetDispositivo(dispositivo);
  FFrame->SetModoTeste(FModoTeste);
}
void TFormVotacao::CarregarCargoNoFrame(int digitos, const TConcArray& concorrentes, int dispositivo) {
  if (!FFrame) CriarFrameVoto(FModoTela, dispositivo);
  if (!FFrame) return;
  FFrame->SetModoVoz(FModoVoz);
  FFrame->SetQuantidadeDigitos(digitos);
  FFrame->SetConcorrentes(concorrentes);
  FFrame->SetDispositivo(dispositivo);
  FFrame->PrepararEntrada();
  FDispositivoVotacaoAtual = dispositivo;
  if (!FTituloCargo.trimmed().isEmpty()) FFrame->SetTituloCargo(FTituloCargo, FVotoAtual, FTotalVotos);
  FFrame->SetEleitor(FNomeEleitor);
}
void TFormVotacao::Fechar() {
  if (FFechando) return;
  FFechando = true;
  close();
}
void TFormVotacao::AplicarModoTeste(bool valor) {
  FModoTeste = valor;
  if (FFrame) FFrame->SetModoTeste(valor);
}
void TFormVotacao::closeEvent(QCloseEvent* e) {
  if (!FFechando) {
    e->ignore();
    return;
  }
  e->accept();
  if (OnClose) OnClose();
}
void TFormVotacao::AplicarIdentidade(TColor cor, TColor corTexto, const QImage& logo, const QString& inst,
                                     const QString& doc) {
  Linst->setText(inst);
  Ldoc->setText(doc);
}
