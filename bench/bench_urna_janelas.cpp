// ciranduvel-bench, booth with its real windows opened by the main window: the booth opened from the
// Urna screen's code path on an encrypted database holding 200 000 votes, voter identification on, the
// poll-worker window docked in the main window with its group panel shown, the voter typing on the
// numeric keypad (offscreen platform); bench_janelas.cpp measures the same step on the bare windows.
//   voto_passo_janelas_abertura_ms_p50, voto_passo_janelas_abertura_ms_p99   the voter's confirmation
//                              (keypad Enter) to the next ballot painted: the queued confirmation, the
//                              vote stored, the session file, the poll-worker window updated, the new
//                              ballot built and painted
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "admin/tela_votacoes.h"
#include "admin/umain.h"
#include "bench/apoio_bench.h"
#include "bench/registro.h"
#include "booth/janelas/uformoperador.h"
#include "booth/janelas/uformvotacao.h"
#include "booth/ucontroladoreleicao.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/udialogo.h"

namespace {

void Tecla(QWidget* alvo, int key, Qt::KeyboardModifiers mods, const QString& texto = QString()) {
  QKeyEvent e(QEvent::KeyPress, key, mods, texto);
  QApplication::sendEvent(alvo, &e);
  QKeyEvent s(QEvent::KeyRelease, key, mods, texto);
  QApplication::sendEvent(alvo, &s);
}

int BenchUrnaJanelas() {
  TDtm* const anterior = Dtm;
  TDialogosBench dialogos(false);
  DefinirDialogos(&dialogos);
  constexpr int kVotosBase = 200000;
  constexpr int kSessoes = 150;  // four measured steps each
  int rc = 0;
  try {
    TDtm d;
    Dtm = &d;
    d.DataModuleCreate();
    // Positions: A with four votes (repetition allowed), B with one; both of two digits.
    d.E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, identifica_eleitor, dispositivo_votacao, "
                       "dispositivo_controle, monitor) VALUES ('bench-janelas', 'Bench', 1, 1, 2, 0, 0)"));
    const qint64 idv = d.Query.UltimoIdInserido();
    std::vector<qint64> grupos;
    for (int g = 0; g < 4; ++g) {
      d.E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, :n, 1)"),
          {{QStringLiteral("v"), idv}, {QStringLiteral("n"), QStringLiteral("Turma %1").arg(g + 1)}});
      grupos.push_back(d.Query.UltimoIdInserido());
    }
    std::vector<qint64> cargos;
    for (int c = 0; c < 2; ++c) {
      d.E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, "
                         "repetir) VALUES (:v, :n, 2, 1, :q, :o, :r)"),
          {{QStringLiteral("v"), idv}, {QStringLiteral("n"), QStringLiteral("Cargo %1").arg(c + 1)},
           {QStringLiteral("q"), c == 0 ? 4 : 1}, {QStringLiteral("o"), c}, {QStringLiteral("r"), c == 0 ? 1 : 0}});
      cargos.push_back(d.Query.UltimoIdInserido());
      for (int k = 10; k < 20; ++k)
        d.E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome, legenda) VALUES (:c, :n, :nome, '')"),
            {{QStringLiteral("c"), cargos.back()}, {QStringLiteral("n"), QString::number(k)},
             {QStringLiteral("nome"), QStringLiteral("Concorrente %1").arg(k)}});
    }
    for (int i = 0; i < kSessoes + 10; ++i)
      d.Es(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, votou, id_grupo) VALUES (:v, :n, :d, 0, :g)"),
           {{QStringLiteral("v"), idv}, {QStringLiteral("n"), QStringLiteral("Eleitor %1").arg(i)},
            {QStringLiteral("d"), QString::number(100000 + i)}, {QStringLiteral("g"), grupos[static_cast<size_t>(i % 4)]}});
    d.Executar();
    {
      sqlite3* db = d.conec.Handle();
      sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db,
                         "INSERT INTO voto (id_votacao, id_cargo, ordem_slot, id_concorrente, id_grupo, tipo_voto, data_hora) "
                         "VALUES (?, ?, 1, NULL, ?, 'branco', '2026-03-10 10:00:00')",
                         -1, &st, nullptr);
      for (int i = 0; i < kVotosBase; ++i) {
        sqlite3_bind_int64(st, 1, idv);
        sqlite3_bind_int64(st, 2, cargos[static_cast<size_t>(i % 2)]);
        sqlite3_bind_int64(st, 3, grupos[static_cast<size_t>(i % 4)]);
        sqlite3_step(st);
        sqlite3_reset(st);
      }
      sqlite3_finalize(st);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }

    TSomMudo som;
    TFmain w;
    w.SomUrna = &som;
    w.show();
    w.TelaVotacoes->listavotacao();
    Atual.VotacaoAtualId = idv;
    w.TelaVotacoes->carregarvotacao();
    w.AbrirUrna(false);
    if (!w.ControladorAtual) throw std::runtime_error("a urna não abriu");
    TFormOperador* op = w.FormOperadorAtual;
    TFormVotacao* vot = w.FormVotacaoAtual;
    // Docked as on two monitors, with the group panel shown.
    op->ArranjarEncaixado(Atual.VotacaoAtualCor, vot->IlogoP->pixmap(), w.Linst->text());
    w.EncaixarOperadorNoPainel();
    QApplication::processEvents();

    std::vector<double> passo;
    QElapsedTimer relogio;
    relogio.start();
    for (int s = 0; s < kSessoes; ++s) {
      op->Edoc->clear();
      for (const QChar c : QString::number(100000 + s)) Tecla(op->Edoc, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
      Tecla(op->Edoc, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      Tecla(op, Qt::Key_F1, Qt::NoModifier);
      QApplication::processEvents();
      if (!w.ControladorAtual->SessaoAberta()) throw std::runtime_error("o eleitor não foi liberado");
      for (int v = 0; v < 5 && w.ControladorAtual->SessaoAberta(); ++v) {
        const int numero = 10 + (s + v) % 10;
        Tecla(vot, Qt::Key_0 + numero / 10, Qt::KeypadModifier);
        Tecla(vot, Qt::Key_0 + numero % 10, Qt::KeypadModifier);
        QApplication::processEvents();
        const bool ultimo = w.ControladorAtual->IdxCargo() == 1;
        const void* antes = vot->Frame();
        const qint64 t0 = relogio.nsecsElapsed();
        Tecla(vot, Qt::Key_Enter, Qt::KeypadModifier);
        for (int i = 0; i < 100 && vot->Frame() == antes && w.ControladorAtual->SessaoAberta(); ++i)
          QApplication::processEvents();
        QApplication::processEvents();  // the paints the new ballot asked for
        const qint64 t1 = relogio.nsecsElapsed();
        if (!ultimo) {
          if (vot->Frame() == antes) throw std::runtime_error("a cédula seguinte não apareceu");
          passo.push_back((t1 - t0) / 1e6);
        }
        // The replaced ballots go between votes, as the running event loop does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
      if (w.ControladorAtual->SessaoAberta()) throw std::runtime_error("a sessão não terminou");
    }
    d.P(QStringLiteral("SELECT COUNT(*) FROM voto WHERE id_votacao = :v"), {{QStringLiteral("v"), idv}});
    const qint64 total = d.Query.Field(0).AsInteger();
    d.Query.Close();
    if (total != kVotosBase + kSessoes * 5) throw std::runtime_error("votos faltando");
    std::printf("voto_passo_janelas_abertura_ms_p50: %.2f\n", Percentil(passo, 0.50));
    std::printf("voto_passo_janelas_abertura_ms_p99: %.2f\n", Percentil(passo, 0.99));
    w.ControladorAtual->EncerrarUrna();
    QApplication::processEvents();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_urna_janelas: %s\n", e.what());
    rc = 1;
  }
  Atual = TContextoVotacao{};
  DefinirDialogos(nullptr);
  Dtm = anterior;
  return rc;
}

const TRegistroBench registro("urna_janelas", BenchUrnaJanelas);

}  // namespace
