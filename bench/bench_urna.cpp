// ciranduvel-bench, booth: a confirmed vote on an encrypted database holding 200 000 votes, voter
// identification on, windows and sounds faked.
//   voto_ms_p50, voto_ms_p99   confirmation to the vote's commit (the vote, the voter mark and the
//                              log line in one transaction)
//   voto_raw_ms_p50            one vote row inserted and committed with the plain sqlite3 API on an
//                              unencrypted file of the same size and settings, interleaved with the above
//   voto_ratio                 voto_ms_p50 / voto_raw_ms_p50
//   voto_passo_ms_p99          confirmation to the next ballot ready (candidates loaded, session file
//                              written, the poll-worker updated)
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/apoio_bench.h"
#include "bench/registro.h"
#include "booth/ucontroladoreleicao.h"
#include "booth/udados_urna.h"
#include "booth/uservicos_urna.h"
#include "core/udat.h"
#include "core/udialogo.h"
#include "core/uschema.h"

namespace {

// An operator window that shows nothing. The loop sets `id` and `grupo` before each session, and
// they are returned as the selected voter and group. LimparEleitorSelecionado zeroes `id`.
class OperadorNulo : public IJanelaOperador {
 public:
  qint64 id = 0, grupo = 0;
  void VincularEventos(const TEventosOperador&) override {}
  void MostrarEstado(qint32) override {}
  void MostrarSessao(const QString&, const QString&) override {}
  void MostrarStatus(const QString&) override {}
  void MostrarPosicao(int, int, int, int) override {}
  void MostrarContagemAuto(bool, int) override {}
  void MostrarTotalVotos(qint64) override {}
  void MostrarDuracao(qint64) override {}
  void VotoRegistrado(qint64, const QString&, qint64) override {}
  void LimparEleitorSelecionado() override { id = 0; }
  void LimparDocumento() override {}
  void SetIdentificaEleitor(bool) override {}
  void SetDispositivoOperador(int) override {}
  qint64 IdEleitorSelecionado() const override { return id; }
  qint64 IdGrupoSelecionado() const override { return grupo; }
  QString NomeEleitor() const override { return QStringLiteral("Eleitor"); }
  void PedirDocumento() override {}
  void MostrarEleitorJaVotou() override {}
  void Mostrar() override {}
  void Ocultar() override {}
  bool Visivel() const override { return true; }
  void Fechar() override {}
};

class VotacaoNula : public IJanelaVotacao {
 public:
  // Collects the digits the loop types for one ballot. LimparEntrada and CriarFrameVoto clear it,
  // so each ballot starts empty.
  QString numero;
  void VincularEventos(const TEventosVotacao&) override {}
  void SetAguardando(bool) override {}
  void NotificarAguardando() override {}
  void PrepararEntrada() override {}
  void LimparEntrada() override { numero.clear(); }
  void MostrarConfirmacao(bool) override {}
  QString GetNumeroDigitado() const override { return numero; }
  void SetTituloCargo(const QString&, int, int) override {}
  void SetEleitor(const QString&) override {}
  void LimparEleitor() override {}
  void MarcarJaEscolhidos(const QStringList&) override {}
  void MostrarRecusa(const QString&) override {}
  void SetModoVoz(bool) override {}
  void SetDispositivoControleAtual(int) override {}
  int ModoTela() const override { return 0; }
  void MostrarParaVotar() override {}
  void CriarFrameVoto(int, int) override { numero.clear(); }
  void CarregarCargoNoFrame(int, const TConcArray&, int) override {}
  void Fechar() override {}
};

// Fills an encrypted election with base votes and a plain file of the same size, then drives 150
// booth sessions. After every confirmed vote it inserts one plain row, and finally prints
// percentiles. The previous data module is restored on both the normal and the exception path.
int BenchUrna() {
  TDtm* const anterior = Dtm;
  TDialogosBench dialogos;
  DefinirDialogos(&dialogos);
  constexpr int kVotosBase = 200000;
  // 150 sessions of up to 4 votes give at most 600 samples; a session that closes early yields
  // fewer.
  constexpr int kSessoes = 150;  // 4 votes each
  try {
    TDtm d;
    Dtm = &d;
    d.DataModuleCreate();
    sqlite3* cifrado = d.conec.Handle();
    d.E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, identifica_eleitor) "
                       "VALUES ('bench', 'Bench', 1, 1)"));
    const qint64 idv = d.Query.UltimoIdInserido();
    d.E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, 'G', 1)"), {{QStringLiteral("v"), idv}});
    const qint64 grupo = d.Query.UltimoIdInserido();
    const std::vector<qint64> cargos = CriarCargos(d, idv);
    // This creates 160 voters, ten more than the sessions consume.
    for (int i = 0; i < kSessoes + 10; ++i)
      d.Es(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, votou, id_grupo) VALUES (:v, 'E', :d, 0, :g)"),
           {{QStringLiteral("v"), idv}, {QStringLiteral("d"), QString::number(i)}, {QStringLiteral("g"), grupo}});
    d.Executar();
    EncherVotos(cifrado, idv, cargos[0], 1, grupo, kVotosBase, "valido");

    // The plain file copies these two settings, so its commits pay a comparable durability cost.
    const QString journal = Pragma(cifrado, "PRAGMA journal_mode");
    const QString sincrono = Pragma(cifrado, "PRAGMA synchronous");
    const QByteArray puro = QFile::encodeName(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/puro.db"));
    sqlite3* db = nullptr;
    if (sqlite3_open(puro.constData(), &db) != SQLITE_OK) throw std::runtime_error("sqlite3_open");
    Exec(db, ("PRAGMA journal_mode = " + journal.toStdString()).c_str());
    Exec(db, ("PRAGMA synchronous = " + sincrono.toStdString()).c_str());
    // The same schema statements are run with their results ignored, then the plain file gets the
    // same number of base votes.
    for (const char* sql : kComandosSchema) sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    EncherVotos(db, 1, 1, 1, 1, kVotosBase, "valido");
    // Prepared once with fixed values, then stepped and reset once per sample.
    sqlite3_stmt* cru = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO voto (id_votacao, id_cargo, ordem_slot, id_concorrente, id_grupo, tipo_voto, data_hora) "
                       "VALUES (1, 1, 1, 1, 1, 'valido', datetime('now','localtime'))",
                       -1, &cru, nullptr);

    OperadorNulo op;
    VotacaoNula vot;
    TSomMudo som;
    TControladorEleicao ctrl;
    TServicosUrna serv(idv, &op, &vot, &som);
    ctrl.SetSom(&som);
    ctrl.ConfigurarAutomatico(false, 1, true);
    ctrl.VincularFormularios(&op, &vot);
    serv.Ligar(ctrl);
    ctrl.SetDispositivoControle(0);
    ctrl.SetVozGuiada(false);
    ctrl.SetModoTeste(false);
    ctrl.SetIdVotacao(idv);
    // The controller is fully configured before the first LiberarEleitor.
    ctrl.SetCargos(CarregarCargosUrna(idv));
    serv.AtualizarTotalVotosOperador();

    QElapsedTimer relogio;
    qint64 t0 = 0, tCommit = 0;
    // Wraps persistence and stamps tCommit as soon as it returns. If tCommit is still 0 after a
    // confirmation, no vote reached the database.
    ctrl.OnRegistrarVoto = [&](const TGravacaoVotos& g) {
      const TResultadoGravacao r = serv.PersistirVoto(g);
      tCommit = relogio.nsecsElapsed();
      return r;
    };
    std::vector<double> voto, passo, raw;
    // Unvoted voters are read in id order, one per session.
    d.P(QStringLiteral("SELECT id_eleitor FROM eleitor WHERE id_votacao = :v AND votou = 0 ORDER BY id_eleitor"),
        {{QStringLiteral("v"), idv}});
    std::vector<qint64> eleitores;
    while (!d.Query.Eof()) {
      eleitores.push_back(d.Query.Field(0).AsInteger());
      d.Query.Next();
    }
    d.Query.Close();
    relogio.start();
    for (int s = 0; s < kSessoes; ++s) {
      // Session s takes voter s; with 160 voters, s < 150 stays in range.
      op.id = eleitores[static_cast<size_t>(s)];
      op.grupo = grupo;
      ctrl.LiberarEleitor();
      for (int v = 0; v < 4 && ctrl.SessaoAberta(); ++v) {
        // The number is 10 + (s+v)%10, so it ranges from 10 to 19: s=3, v=2 gives 15.
        const QString numero = QString::number(10 + (s + v) % 10);
        for (const QChar c : numero) {
          // The digit is appended before the controller receives it, so GetNumeroDigitado already
          // includes it.
          vot.numero += c;
          ctrl.ReceberDigitoControlador(c);
        }
        tCommit = 0;
        t0 = relogio.nsecsElapsed();
        ctrl.ConfirmarVotoControlador(vot.numero);
        // t1 is taken after the confirmation returns, so `passo` covers persistence plus preparing
        // the next ballot.
        const qint64 t1 = relogio.nsecsElapsed();
        if (tCommit == 0) throw std::runtime_error("voto não gravado");
        voto.push_back((tCommit - t0) / 1e6);
        passo.push_back((t1 - t0) / 1e6);
        // The plain insert and commit, interleaved so both see the same disk.
        const qint64 r0 = relogio.nsecsElapsed();
        // One plain insert in its own transaction, timed right after each booth vote.
        Exec(db, "BEGIN");
        sqlite3_step(cru);
        sqlite3_reset(cru);
        Exec(db, "COMMIT");
        raw.push_back((relogio.nsecsElapsed() - r0) / 1e6);
      }
    }
    sqlite3_finalize(cru);
    sqlite3_close(db);
    ctrl.Desvincular();
    const double p50 = Percentil(voto, 0.5), rawP50 = Percentil(raw, 0.5);
    std::printf("voto_ms_p50: %.3f\n", p50);
    std::printf("voto_ms_p99: %.3f\n", Percentil(voto, 0.99));
    std::printf("voto_raw_ms_p50: %.3f\n", rawP50);
    // Prints 0 instead of dividing when the plain median is 0.
    std::printf("voto_ratio: %.3f\n", rawP50 > 0 ? p50 / rawP50 : 0.0);
    std::printf("voto_passo_ms_p99: %.3f\n", Percentil(passo, 0.99));
    std::printf("voto_amostras: %zu\n", voto.size());
    std::printf("voto_base: %d\n", kVotosBase);
    Dtm = anterior;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "erro: %s\n", e.what());
    Dtm = anterior;
    DefinirDialogos(nullptr);
    return 1;
  }
  DefinirDialogos(nullptr);
  return 0;
}

}  // namespace

// Registered under the name "urna".
static TRegistroBench registro("urna", BenchUrna);
