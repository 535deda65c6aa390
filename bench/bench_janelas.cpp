// ciranduvel-bench, booth windows: the real voter window and the poll-worker window docked in a host
// window with the group panel shown, voter identification on, an encrypted database holding 200 000
// votes, offscreen.
//   voto_passo_janelas_ms_p50, voto_passo_janelas_ms_p99   confirmation to the next ballot painted
//                              (the vote stored, the poll-worker window and its group panel updated,
//                              the next ballot built and painted, or the booth back to waiting)
//   voto_passo_janelas_sem_gravacao_ms_p99   the same step without the store's own time (its commit)
//   voto_cedula_janelas_ms_p99   of the step, the next ballot's building and painting alone
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/apoio_bench.h"
#include "bench/registro.h"
#include "booth/janelas/uformoperador.h"
#include "booth/janelas/uformvotacao.h"
#include "booth/janelas/uframe_voto_classico.h"
#include "booth/ucontroladoreleicao.h"
#include "booth/udados_urna.h"
#include "booth/uservicos_urna.h"
#include "core/udat.h"
#include "core/udialogo.h"

namespace {

// The voter window as the booth's services see it, timing the ballot's building and painting.
class VotacaoCronometrada : public IJanelaVotacao {
 public:
  // The wrapper forwards every call to the real voter window and times only CriarFrameVoto and
  // CarregarCargoNoFrame. The clock starts once, and only differences of its readings are used.
  explicit VotacaoCronometrada(TFormVotacao& j) : j_(j) { relogio_.start(); }
  // The benchmark loop sets this back to zero before each confirmation.
  qint64 ns = 0;  // spent in CriarFrameVoto and CarregarCargoNoFrame since the last reset
  void VincularEventos(const TEventosVotacao& e) override { j_.VincularEventos(e); }
  void SetAguardando(bool a) override { j_.SetAguardando(a); }
  void NotificarAguardando() override { j_.NotificarAguardando(); }
  void PrepararEntrada() override { j_.PrepararEntrada(); }
  void LimparEntrada() override { j_.LimparEntrada(); }
  void MostrarConfirmacao(bool m) override { j_.MostrarConfirmacao(m); }
  QString GetNumeroDigitado() const override { return j_.GetNumeroDigitado(); }
  void SetTituloCargo(const QString& t, int v, int n) override { j_.SetTituloCargo(t, v, n); }
  void SetEleitor(const QString& n) override { j_.SetEleitor(n); }
  void LimparEleitor() override { j_.LimparEleitor(); }
  void MarcarJaEscolhidos(const QStringList& n) override { j_.MarcarJaEscolhidos(n); }
  void MostrarRecusa(const QString& n) override { j_.MostrarRecusa(n); }
  void SetModoVoz(bool v) override { j_.SetModoVoz(v); }
  void SetDispositivoControleAtual(int d) override { j_.SetDispositivoControleAtual(d); }
  int ModoTela() const override { return j_.ModoTela(); }
  void MostrarParaVotar() override { j_.MostrarParaVotar(); }
  void CriarFrameVoto(int m, int d) override {
    const qint64 t0 = relogio_.nsecsElapsed();
    j_.CriarFrameVoto(m, d);
    ns += relogio_.nsecsElapsed() - t0;
  }
  void CarregarCargoNoFrame(int n, const TConcArray& c, int d) override {
    const qint64 t0 = relogio_.nsecsElapsed();
    j_.CarregarCargoNoFrame(n, c, d);
    ns += relogio_.nsecsElapsed() - t0;
  }
  void Fechar() override { j_.Fechar(); }

 private:
  TFormVotacao& j_;
  QElapsedTimer relogio_;
};

int BenchJanelas() {
  // Without a QApplication no widgets can exist, so the area reports nothing and counts as passed.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
  // The global data module and the dialogs are replaced for the run and restored after the try
  // block, on failure too.
  TDtm* const anterior = Dtm;
  TDialogosBench dialogos;
  DefinirDialogos(&dialogos);
  // The votes filled in beforehand make the store work against a large vote table.
  constexpr int kVotosBase = 200000;
  constexpr int kSessoes = 100;  // 4 votes each
  int rc = 0;
  try {
    TDtm d;
    Dtm = &d;
    d.DataModuleCreate();
    d.E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, identifica_eleitor, "
                       "dispositivo_votacao) VALUES ('bench-janelas', 'Bench', 1, 1, 2)"));
    const qint64 idv = d.Query.UltimoIdInserido();
    std::vector<qint64> grupos;
    for (const char* g : {"Alunos", "Professores", "Funcionários"}) {
      d.E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, 1)"),
          {{QStringLiteral("v"), idv}, {QStringLiteral("n"), QString::fromUtf8(g)}});
      grupos.push_back(d.Query.UltimoIdInserido());
    }
    const std::vector<qint64> cargos = CriarCargos(d, idv);
    // Ten voters more than sessions are created, with documents 1000 to 1109 spread over the three
    // groups in turn. Session s looks up document 1000 + s.
    for (int i = 0; i < kSessoes + 10; ++i)
      d.Es(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, votou, id_grupo) VALUES (:v, 'E', :d, 0, :g)"),
           {{QStringLiteral("v"), idv}, {QStringLiteral("d"), QString::number(1000 + i)},
            {QStringLiteral("g"), grupos[static_cast<size_t>(i) % grupos.size()]}});
    d.Executar();
    EncherVotos(d.conec.Handle(), idv, cargos[0], 0, grupos[0], kVotosBase, "branco");

    TFormVotacao vot;
    QWidget principal;
    // The host widget owns the layout and the poll-worker window, which is docked in it.
    auto* lay = new QVBoxLayout(&principal);
    auto* op = new TFormOperador(&principal);
    lay->addWidget(op);
    op->SetIdVotacao(idv);
    op->SetJanelaVotacao(&vot);
    op->MostrarPainelDispositivo(0);
    op->ArranjarEncaixado(CorPrimaria, QPixmap(), QStringLiteral("Bench"));
    principal.resize(1366, 700);
    principal.show();
    vot.SetModoTela(0);
    vot.resize(1366, 768);
    vot.show();
    // Processing events lets both windows lay out and paint before any timing starts.
    QCoreApplication::processEvents();

    TControladorEleicao ctrl;
    VotacaoCronometrada cronometrada(vot);
    // The services get the timed wrapper while the controller is bound to the window itself, so
    // ballots built through the services are counted in cronometrada.ns.
    TServicosUrna serv(idv, op, &cronometrada, nullptr);
    ctrl.ConfigurarAutomatico(false, 0, true);
    ctrl.VincularFormularios(op, &vot);
    serv.Ligar(ctrl);
    ctrl.SetDispositivoControle(0);
    ctrl.SetIdVotacao(idv);
    ctrl.SetCargos(CarregarCargosUrna(idv));
    serv.AtualizarTotalVotosOperador();
    QCoreApplication::processEvents();

    QElapsedTimer relogio;
    relogio.start();
    // The store's own time (the commit), to tell the windows' share of the step.
    qint64 gravacao = 0;
    // The handler wraps the store call, adds its time to gravacao and returns its result
    // unchanged.
    ctrl.OnRegistrarVoto = [&](const TGravacaoVotos& g) {
      const qint64 g0 = relogio.nsecsElapsed();
      const TResultadoGravacao r = serv.PersistirVoto(g);
      gravacao += relogio.nsecsElapsed() - g0;
      return r;
    };
    std::vector<double> passo, janelas, construcao;
    for (int s = 0; s < kSessoes; ++s) {
      op->Edoc->setText(QString::number(1000 + s));
      op->BuscarEleitorPorDocumento();
      ctrl.LiberarEleitor();
      if (!ctrl.SessaoAberta()) throw std::runtime_error("eleitor não liberado");
      // Each session takes up to four votes and stops early once the controller closes it.
      for (int v = 0; v < 4 && ctrl.SessaoAberta(); ++v) {
        auto* cedula = qobject_cast<TFrameVotoClassico*>(vot.Frame());
        if (!cedula) throw std::runtime_error("sem cédula");
        // Candidate numbers run from 10 to 19; s 3 and v 2 give 10 + 5 = 15. They are typed key by
        // key into the ballot.
        const QString numero = QString::number(10 + (s + v) % 10);
        for (const QChar c : numero) cedula->ProcessarTecla(c);
        const QString digitado = vot.GetNumeroDigitado();
        // Both counters restart here so each sample holds only this confirmation's store and
        // ballot time.
        gravacao = 0;
        cronometrada.ns = 0;
        const qint64 t0 = relogio.nsecsElapsed();
        ctrl.ConfirmarVotoControlador(digitado);
        const qint64 t1 = relogio.nsecsElapsed();
        passo.push_back((t1 - t0) / 1e6);
        // The step minus the store's time is the windows' share.
        janelas.push_back((t1 - t0 - gravacao) / 1e6);
        // A step that built no ballot adds no sample, as when the booth goes back to waiting.
        if (cronometrada.ns > 0) construcao.push_back(cronometrada.ns / 1e6);
        // The replaced ballots go between votes, as the event loop would do.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
      }
    }
    // The controller and services are unbound before the windows and the data module go out of
    // scope.
    ctrl.Desvincular();
    serv.Desvincular();
    std::printf("voto_passo_janelas_ms_p50: %.3f\n", Percentil(passo, 0.5));
    std::printf("voto_passo_janelas_ms_p99: %.3f\n", Percentil(passo, 0.99));
    std::printf("voto_passo_janelas_sem_gravacao_ms_p99: %.3f\n", Percentil(janelas, 0.99));
    if (!construcao.empty()) {
      std::printf("voto_cedula_janelas_ms_p50: %.3f\n", Percentil(construcao, 0.5));
      std::printf("voto_cedula_janelas_ms_p99: %.3f\n", Percentil(construcao, 0.99));
    }
    // The sample count shows how many steps the percentiles rest on.
    std::printf("voto_passo_janelas_amostras: %zu\n", passo.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "erro: %s\n", e.what());
    rc = 1;
  }
  Dtm = anterior;
  DefinirDialogos(nullptr);
  return rc;
}

}  // namespace

// This static object registers the area under "janelas" for the registered-bench runner.
static TRegistroBench registro("janelas", BenchJanelas);
