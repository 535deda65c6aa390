/*
 * Gives each booth test a fresh database, a main window, a mute sound and document saves that land
 * in a private folder. SetUp clears the shared voting context and sets the global Dtm before the
 * main window is built; TearDown undoes this, deleting the window first and the database last. A
 * test calls NovaEleicao and then Carregar before pressing screen buttons, and reads results back
 * with Inteiro and Texto. ReiniciarEContinuar replaces the main window over the same database.
 */
#pragma once
// The main window on a fresh encrypted database with one election ready to vote: positions A (two
// digits, two votes: 10 Ana, 20 Bia) and B (one digit, one vote: 1 Caio, 2 Duda), a group with the
// voters of documents 111 and 222; a silent booth sound and documents written to a private folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QCoreApplication>
#include <QTest>
#include <QVariant>

#include "admin/tela_votacoes.h"
#include "admin/umain.h"
#include "booth/ujanelas_urna.h"
#include "core/uapp.h"
#include "core/ucontexto.h"
#include "core/udat.h"
#include "core/usaida.h"
#include "documents/uimpressaociranduvel.h"
#include "support/apoio.h"

namespace urna_admin {

// Only TocarSom is counted, in tocados; the other sound calls do nothing.
class SomMudo : public ISomUrna {
 public:
  int tocados = 0;
  void TocarSom(int, bool) override { ++tocados; }
  void FalarNumero(int, bool) override {}
  void TocarWavBytes(const QByteArray&, bool) override {}
  void PararSom() override {}
};

// Answers document save dialogs without any user: each accepted save is named in pasta with a
// 1-based prefix, so the first is pasta/1_ followed by the built name.
class DocumentosNaPasta : public IDialogosDocumentos {
 public:
  QString pasta;
  apoio::DialogosGravados* dialogos = nullptr;
  std::vector<QString> arquivos;
  std::vector<int> confirmacoesAntes;  // questions already asked when each file was asked for
  bool cancelar = false;               // the user cancels the save dialog
  QString destino;                     // when set, the name the user gives (else a new one in pasta)
  bool SalvarDocumentoComo(const QString& titulo, const QString& tipo, const QString& detalhe, int formato,
                           QString& arquivo) override {
    // A cancelled save returns before recording, so arquivos holds accepted saves only.
    if (cancelar) return false;
    arquivo = !destino.isEmpty() ? destino
                                 : pasta + QStringLiteral("/%1_").arg(arquivos.size() + 1) +
                                       MontarNomeDocumento(tipo, titulo, detalhe, formato);
    arquivos.push_back(arquivo);
    // The count of "confirmar" questions so far lets a test check that a question came before the
    // file; it is 0 when no dialog recorder is attached.
    confirmacoesAntes.push_back(dialogos ? dialogos->Contar(QStringLiteral("confirmar")) : 0);
    return true;
  }
  // Choosing an output folder is always refused.
  bool EscolherPastaSaida(const QString&, QString&) override { return false; }
};

// Tests fill this with designated initializers, which must name fields in this declaration order.
struct Eleicao {
  int status = 0, modo_tela = 0, identifica = 0, dispositivo_votacao = 1, dispositivo_controle = 1, monitor = 0,
      automatico = 0;
};

class UrnaAdmin : public testing::Test {
 protected:
  // The voting context is cleared before the database is created, and the main window is built
  // only after the database, Dtm and the document dialogs are in place.
  void SetUp() override {
    Atual = TContextoVotacao{};
    apoio::ConsumirTerminoPedido();
    apoio::NovoXdgData();
    dtm_ = new TDtm;
    Dtm = dtm_;
    dtm_->DataModuleCreate();
    docs_.pasta = apoio::NovaPasta(QStringLiteral("docs"));
    docs_.dialogos = &dlg_.d;
    DefinirDialogosDocumentos(&docs_);
    w_ = new TFmain;
    w_->SomUrna = &som_;
  }
  // The window goes first, and pending events are processed before the dialogs and the database it
  // used are released.
  void TearDown() override {
    delete w_;
    w_ = nullptr;
    QCoreApplication::processEvents();
    DefinirDialogosDocumentos(nullptr);
    apoio::ConsumirTerminoPedido();
    delete dtm_;
    Dtm = nullptr;
    Atual = TContextoVotacao{};
  }

  // A power cut: the program starts again (a new main window) with the election and the poll worker
  // continues it (the booth screen's button).
  void ReiniciarEContinuar(qint64 id) {
    // Processing events after the delete lets the old window's deferred work finish before the new
    // one is built.
    delete w_;
    QCoreApplication::processEvents();
    w_ = new TFmain;
    w_->SomUrna = &som_;
    Carregar(id);
    w_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w_));
    w_->BcomClick();
  }

  // ++n_ makes each uuid unique within a test (u1, u2 and so on).
  qint64 NovaEleicao(const Eleicao& e = {}) {
    dtm_->E(QStringLiteral("INSERT INTO votacao (uuid_votacao, titulo_votacao, status, modo_tela, identifica_eleitor, "
                           "dispositivo_votacao, dispositivo_controle, monitor, automatico, cor) "
                           "VALUES (:u, 'Grêmio Estudantil', :s, :m, :i, :dv, :dc, :mo, :a, 3381708)"),
            {{QStringLiteral("u"), QStringLiteral("u%1").arg(++n_)},
             {QStringLiteral("s"), qint64(e.status)},
             {QStringLiteral("m"), qint64(e.modo_tela)},
             {QStringLiteral("i"), qint64(e.identifica)},
             {QStringLiteral("dv"), qint64(e.dispositivo_votacao)},
             {QStringLiteral("dc"), qint64(e.dispositivo_controle)},
             {QStringLiteral("mo"), qint64(e.monitor)},
             {QStringLiteral("a"), qint64(e.automatico)}});
    // The id is read right after the insert, before the Cargo inserts replace the last inserted
    // id.
    const qint64 id = dtm_->Query.UltimoIdInserido();
    // The arguments are digits, votes and display order: Presidência takes two-digit numbers, two
    // votes and comes first; Tesouraria takes one digit, one vote and comes second.
    cargoA_ = Cargo(id, "Presidência", 2, 2, 1, {{"10", "Ana"}, {"20", "Bia"}});
    cargoB_ = Cargo(id, "Tesouraria", 1, 1, 2, {{"1", "Caio"}, {"2", "Duda"}});
    dtm_->E(QStringLiteral("INSERT INTO grupo (id_votacao, nome, peso) VALUES (:v, 'Turma A', 1)"), {{QStringLiteral("v"), id}});
    grupo_ = dtm_->Query.UltimoIdInserido();
    for (const char* d : {"111", "222"})
      dtm_->E(QStringLiteral("INSERT INTO eleitor (id_votacao, nome, documento, votou, id_grupo) VALUES (:v, :n, :d, 0, :g)"),
              {{QStringLiteral("v"), id}, {QStringLiteral("n"), QStringLiteral("Eleitor ") + QLatin1String(d)},
               {QStringLiteral("d"), QString::fromLatin1(d)}, {QStringLiteral("g"), grupo_}});
    return id;
  }
  qint64 Cargo(qint64 idv, const char* nome, int digitos, int votos, int ordem,
               std::vector<std::pair<const char*, const char*>> concs) {
    // Every position is stored with qtde_win 1 and repetir 0.
    dtm_->E(QStringLiteral("INSERT INTO cargo (id_votacao, nome, quantidade_digitos, qtde_win, qtde_votos, ordem_exibicao, "
                           "repetir) VALUES (:v, :n, :d, 1, :q, :o, 0)"),
            {{QStringLiteral("v"), idv}, {QStringLiteral("n"), QString::fromUtf8(nome)}, {QStringLiteral("d"), qint64(digitos)},
             {QStringLiteral("q"), qint64(votos)}, {QStringLiteral("o"), qint64(ordem)}});
    const qint64 idc = dtm_->Query.UltimoIdInserido();
    for (const auto& [num, n] : concs)
      dtm_->E(QStringLiteral("INSERT INTO concorrente (id_cargo, numero, nome, legenda, foto) VALUES (:c, :num, :n, '', :f)"),
              {{QStringLiteral("c"), idc}, {QStringLiteral("num"), QString::fromLatin1(num)},
               {QStringLiteral("n"), QString::fromUtf8(n)}, {QStringLiteral("f"), FotoJpeg()}});
    return idc;
  }
  static QByteArray FotoJpeg() {
    QImage img(96, 54, QImage::Format_RGB32);
    img.fill(QColor(40, 120, 200));
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPG");
    return b;
  }

  // Loads the election in the screens as the elections screen does.
  void Carregar(qint64 id) {
    // The list is refreshed before the id is set, and the election is loaded from that id.
    w_->TelaVotacoes->listavotacao();
    Atual.VotacaoAtualId = id;
    w_->TelaVotacoes->carregarvotacao();
  }
  // Returns -1 when the query has no row, and closes the query so the next P starts clean.
  qint64 Inteiro(const QString& sql) {
    dtm_->P(sql);
    const qint64 v = dtm_->Query.Eof() ? -1 : dtm_->Query.Field(0).AsInteger();
    dtm_->Query.Close();
    return v;
  }
  QString Texto(const QString& sql) {
    dtm_->P(sql);
    const QString v = dtm_->Query.Eof() ? QString() : dtm_->Query.Field(0).AsString();
    dtm_->Query.Close();
    return v;
  }

  // dlg_ is declared before docs_, which keeps a pointer into it, so dlg_ is destroyed after
  // docs_.
  apoio::DialogosNoTeste dlg_;
  DocumentosNaPasta docs_;
  SomMudo som_;
  TDtm* dtm_ = nullptr;
  TFmain* w_ = nullptr;
  qint64 cargoA_ = 0, cargoB_ = 0, grupo_ = 0;
  int n_ = 0;
};

}  // namespace urna_admin
