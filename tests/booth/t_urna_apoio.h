/*
 * Provides fakes that record every call the booth makes on the operator window, the ballot window
 * and the sound, so tests can assert both the final state and the order of events. The Urna
 * fixture owns these fakes and the database. It builds a controller and services over them only
 * when AbrirUrna is called, so ctrl and serv are null before that and after FecharUrna.
 * DialogosComGancho lets a test run code while a message is on screen.
 */
#pragma once
// Fakes of the booth windows and sound, and a fixture with a fresh encrypted database holding one
// election in voting: positions A (3 votes) and B (1 vote), candidates, two groups and voters.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "booth/ucontroladoreleicao.h"
#include "booth/uestado_urna.h"
#include "booth/uservicos_urna.h"
#include "core/udat.h"
#include "core/upastas.h"
#include "support/apoio.h"
#include "support/banco_teste.h"

namespace urna_teste {

// Each Mostrar call stores the last value and, for most calls, appends a line to trilha. The
// selected voter is whatever the test writes into idEleitor, idGrupo and nome.
class OperadorFalso : public IJanelaOperador {
 public:
  // Events handed over by the controller are kept, so a test can fire them as the window would.
  TEventosOperador eventos;
  // Holds -1 until the first MostrarEstado.
  qint32 estado = -1;
  QString sessao, status, posicao, contagem;
  // Every status shown, in order. The member status keeps only the last one.
  std::vector<QString> statusTodos;
  std::vector<int> contagens;  // seconds shown while the countdown is shown
  // -1 means the value was never shown.
  qint64 total = -1, duracao = -1;
  // Holds one entry per vote. A VotoRegistrado call with n = 3 adds three identical pairs.
  std::vector<std::pair<qint64, QString>> votosRegistrados;
  qint64 idEleitor = 0, idGrupo = 0;
  QString nome;
  // Call counters for the window actions that carry no value.
  int pedidosDocumento = 0, jaVotou = 0, limpezas = 0, mostrar = 0, fechar = 0;
  bool identifica = false, visivel = true;
  int dispositivo = -1;

  QStringList trilha;  // every text shown, in order (totals and times left out)

  void VincularEventos(const TEventosOperador& e) override { eventos = e; }
  void MostrarEstado(qint32 e) override {
    estado = e;
    trilha << QStringLiteral("estado %1").arg(e);
  }
  void MostrarSessao(const QString& e, const QString& c) override {
    sessao = e + QLatin1Char('|') + c;
    trilha << QStringLiteral("sessao ") + sessao;
  }
  void MostrarStatus(const QString& t) override {
    status = t;
    statusTodos.push_back(t);
    trilha << QStringLiteral("status ") + t;
  }
  void MostrarPosicao(int c, int cs, int v, int vs) override {
    posicao = QStringLiteral("%1/%2 %3/%4").arg(c).arg(cs).arg(v).arg(vs);
    trilha << QStringLiteral("posicao ") + posicao;
  }
  // A hidden countdown leaves contagem empty and adds nothing to contagens. Showing 5 and then
  // hiding gives contagens {5} and an empty contagem.
  void MostrarContagemAuto(bool m, int s) override {
    contagem = m ? QString::number(s) : QString();
    if (m) contagens.push_back(s);
    trilha << QStringLiteral("contagem ") + contagem;
  }
  void MostrarTotalVotos(qint64 n) override {
    total = n;
    trilha << QStringLiteral("total");
  }
  void MostrarDuracao(qint64 s) override { duracao = s; }
  void VotoRegistrado(qint64 g, const QString& h, qint64 n) override {
    for (qint64 i = 0; i < n; ++i) votosRegistrados.emplace_back(g, h);
    trilha << QStringLiteral("voto do grupo %1").arg(g);
  }
  // The selection is reset, so a later release with no id sees no voter.
  void LimparEleitorSelecionado() override {
    ++limpezas;
    idEleitor = 0;
    idGrupo = 0;
    nome.clear();
  }
  void LimparDocumento() override {}
  void SetIdentificaEleitor(bool l) override { identifica = l; }
  void SetDispositivoOperador(int d) override { dispositivo = d; }
  qint64 IdEleitorSelecionado() const override { return idEleitor; }
  qint64 IdGrupoSelecionado() const override { return idGrupo; }
  QString NomeEleitor() const override { return nome; }
  void PedirDocumento() override { ++pedidosDocumento; }
  void MostrarEleitorJaVotou() override { ++jaVotou; }
  void Mostrar() override {
    ++mostrar;
    visivel = true;
  }
  void Ocultar() override { visivel = false; }
  bool Visivel() const override { return visivel; }
  void Fechar() override { ++fechar; }
};

// The ballot window fake. numero is appended to by Urna::Digitar and cleared by LimparEntrada and
// CriarFrameVoto, so it holds only the digits typed since the last frame.
class VotacaoFalsa : public IJanelaVotacao {
 public:
  TEventosVotacao eventos;
  QString numero;  // what the ballot holds
  int modoTela = 0;
  bool aguardando = true, confirmacao = false;
  QString titulo, eleitor;
  QStringList marcados;
  std::vector<QString> recusas;
  int frames = 0, cargas = 0, fechar = 0, mostrar = 0, dispositivoControle = -1;
  std::vector<int> digitosCarregados;
  TConcArray ultimos;
  bool voz = false;
  std::function<void()> aoFechar;

  void VincularEventos(const TEventosVotacao& e) override { eventos = e; }
  void SetAguardando(bool a) override { aguardando = a; }
  void NotificarAguardando() override {}
  void PrepararEntrada() override {}
  void LimparEntrada() override { numero.clear(); }
  void MostrarConfirmacao(bool m) override { confirmacao = m; }
  QString GetNumeroDigitado() const override { return numero; }
  void SetTituloCargo(const QString& t, int v, int tot) override {
    // For example, ("Conselho", 2, 3) is stored as "Conselho 2/3". An empty title clears the
    // stored text.
    titulo = t.isEmpty() ? QString() : QStringLiteral("%1 %2/%3").arg(t).arg(v).arg(tot);
  }
  void SetEleitor(const QString& n) override { eleitor = n; }
  void LimparEleitor() override { eleitor.clear(); }
  void MarcarJaEscolhidos(const QStringList& n) override { marcados = n; }
  void MostrarRecusa(const QString& n) override { recusas.push_back(n); }
  void SetModoVoz(bool v) override { voz = v; }
  void SetDispositivoControleAtual(int d) override { dispositivoControle = d; }
  int ModoTela() const override { return modoTela; }
  void MostrarParaVotar() override { ++mostrar; }
  void CriarFrameVoto(int, int) override {
    ++frames;
    // A new frame starts with an empty number, so the next Digitar does not carry old digits over.
    numero.clear();
  }
  void CarregarCargoNoFrame(int digitos, const TConcArray& c, int) override {
    ++cargas;
    // Keeps the digit count of every load, in order, and only the most recent candidate list.
    digitosCarregados.push_back(digitos);
    ultimos = c;
  }
  void Fechar() override {
    ++fechar;
    // aoFechar lets a test react at the moment the booth closes the ballot.
    if (aoFechar) aoFechar();
  }
};

// Records every sound as "som:<index>:<f|a>" (queued / at once), "num:<n>", "wav:<bytes>", "parar".
class SomFalso : public ISomUrna {
 public:
  QStringList tocados;
  void TocarSom(int som, bool e) override {
    // For example, TocarSom(3, true) is recorded as "som:3:f".
    tocados << QStringLiteral("som:%1:%2").arg(som).arg(e ? QLatin1Char('f') : QLatin1Char('a'));
  }
  void FalarNumero(int n, bool) override { tocados << QStringLiteral("num:%1").arg(n); }
  void TocarWavBytes(const QByteArray& w, bool) override { tocados << QStringLiteral("wav:%1").arg(w.size()); }
  void PararSom() override { tocados << QStringLiteral("parar"); }
  // Returns the same list with every "parar" removed, for tests that check only what was played.
  QStringList SemParar() const {
    QStringList r;
    for (const auto& t : tocados)
      if (t != QLatin1String("parar")) r << t;
    return r;
  }
};

// Dialogs that record, and may run something while a message is on screen (a nested event).
class DialogosComGancho : public apoio::DialogosGravados {
 public:
  std::function<void()> durante;
  void Mensagem(const QString& l1, const QString& l2, const QString& l3) override {
    DialogosGravados::Mensagem(l1, l2, l3);
    if (durante) {
      // The hook is moved out and cleared before it runs. A nested Mensagem raised inside it
      // therefore does not run the hook a second time.
      auto f = std::move(durante);
      durante = nullptr;
      f();
    }
  }
};

// The database of one election in voting and a booth for it.
class Urna : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A new booth configured in the opening's order.
  void AbrirUrna(bool identifica = false, bool automatico = false, int intervalo = 1, bool teste = false,
                 bool voz = false);
  void FecharUrna();

  // Typing and confirming on the fake ballot.
  void Digitar(const QString& digitos);
  void Confirmar();
  // A vote is every digit followed by one confirmation.
  void Votar(const QString& numero) {
    Digitar(numero);
    Confirmar();
  }
  void Branco() { ctrl->EscolherBrancoControlador(); }
  void Liberar(qint64 idEleitorSel = 0);

  // Queries.
  QVariant Valor(const QString& sql, const TParametros& p = {});
  // A query with no rows gives a null value, and the result is then 0.
  qint64 Int(const QString& sql, const TParametros& p = {}) { return Valor(sql, p).toLongLong(); }
  qint64 Votos() { return Int(QStringLiteral("SELECT COUNT(*) FROM voto")); }
  // "cargo:slot:tipo:grupo:concorrente" per row, in insertion order (NULL candidate as 0).
  QStringList Linhas();
  qint64 Marcados() { return Int(QStringLiteral("SELECT COUNT(*) FROM eleitor WHERE votou = 1")); }
  QStringList LogUrna();  // evento_tecnico of the booth's lines (origin = the election), in order

  qint64 NovoEleitor(const QString& nome, const QString& doc, qint64 grupo);

  std::unique_ptr<TDtm> dtm;
  DialogosComGancho dialogos;
  // These stay 0 until SetUp stores the ids of its inserts.
  qint64 idv = 0, cargoA = 0, cargoB = 0, grupo1 = 0, grupo2 = 0;
  qint64 eleitor1 = 0, eleitor2 = 0;
  OperadorFalso op;
  VotacaoFalsa vot;
  SomFalso som;
  // Declared after the fakes, so they are destroyed before them. serv and the controller hold
  // pointers to op, vot and som.
  std::unique_ptr<TControladorEleicao> ctrl;
  std::unique_ptr<TServicosUrna> serv;
};

}  // namespace urna_teste
