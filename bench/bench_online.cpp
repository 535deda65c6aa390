// ciranduvel-bench: the usage events never make the user wait.
//   inicio_sem_rede_ratio   median start (data module, main window created, FormCreate, shown) with the
//                           site at a local listener that accepts and never answers, over the same with
//                           no site (limit 1.1)
//   fechamento_sem_rede_ms  median closing of the window (FormClose) with events pending and the site at
//                           that listener (limit 6500)
//   envio_lote_ui_ms        median user-interface-thread time of one send of 200 events of 2 KB: rows read
//                           and body built (_leitura), then the reply written into the rows and committed
//                           (_gravacao) (limit 50)
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "admin/umain.h"
#include "core/udat.h"
#include "online/ubridge.h"
#include "online/ubridgeenvio.h"
#include "online/ubridgelote.h"
#include "online/ubridgerec.h"
#include "online/uhttp.h"
#include "registro.h"

namespace {

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Accepts TCP connections on 127.0.0.1 and never sends a byte.
class TOuvinteMudo {
 public:
  TOuvinteMudo() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 64);
    socklen_t t = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &t);
    porta_ = ntohs(a.sin_port);
    th_ = std::thread([this] {
      while (!parar_) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) clientes_.push_back(c);
      }
    });
  }
  ~TOuvinteMudo() {
    parar_ = true;
    th_.join();
    for (int c : clientes_) ::close(c);
    ::close(fd_);
  }
  int Porta() const { return porta_; }

 private:
  int fd_ = -1;
  int porta_ = 0;
  std::atomic<bool> parar_{false};
  std::vector<int> clientes_;
  std::thread th_;
};

class FmainBench : public TFmain {
 public:
  bool VerificarTelaInicio() override { return true; }
  bool verificarsenha() override { return true; }
};

// One start: data module, window created and shown. Milliseconds.
double UmInicio(std::unique_ptr<TDtm>& dtm, std::unique_ptr<FmainBench>& janela) {
  QElapsedTimer t;
  t.start();
  dtm = std::make_unique<TDtm>();
  Dtm = dtm.get();
  dtm->DataModuleCreate();
  janela = std::make_unique<FmainBench>();
  janela->FormCreate();
  janela->show();
  QCoreApplication::processEvents();
  return t.nsecsElapsed() / 1e6;
}

void Encerrar(std::unique_ptr<TDtm>& dtm, std::unique_ptr<FmainBench>& janela) {
  janela.reset();
  QCoreApplication::processEvents();
  dtm.reset();
  Dtm = nullptr;
}

int BenchOnline() {
  TAjustesHttp ajustes;  // the connection reported as up, whatever this machine has
  ajustes.internet = 1;
  DefinirAjustesHttp(&ajustes);
  TOuvinteMudo mudo;
  const QString siteMudo = QStringLiteral("https://127.0.0.1:%1").arg(mudo.Porta());
  const QString semSite;
  std::unique_ptr<TDtm> dtm;
  std::unique_ptr<FmainBench> janela;

  // inicio_sem_rede_ratio: the two starts alternate, so the machine's drift hits both alike.
  std::vector<double> comSite, vazio;
  for (int i = 0; i < 11; ++i) {
    DefinirUrlSiteNoTeste(&semSite);
    vazio.push_back(UmInicio(dtm, janela));
    Encerrar(dtm, janela);
    DefinirUrlSiteNoTeste(&siteMudo);
    comSite.push_back(UmInicio(dtm, janela));
    Encerrar(dtm, janela);
  }
  const double razao = Mediana(comSite) / Mediana(vazio);

  // fechamento_sem_rede_ms: events pending, the start's own send let go so the closing one runs.
  std::vector<double> fechamentos;
  for (int i = 0; i < 3; ++i) {
    UmInicio(dtm, janela);
    janela->EnvioBridgeLog->Cancelar();
    janela->EnvioBridgeLog->Reiniciar();
    QElapsedTimer t;
    t.start();
    janela->close();
    fechamentos.push_back(t.nsecsElapsed() / 1e6);
    Encerrar(dtm, janela);
  }

  // envio_lote_ui_ms: 200 events with a payload of 2 KB each, read and built, then marked sent.
  DefinirUrlSiteNoTeste(&semSite);
  dtm = std::make_unique<TDtm>();
  Dtm = dtm.get();
  dtm->DataModuleCreate();
  dtm->E(QStringLiteral("DELETE FROM log_bridge"));
  const QString carga = QStringLiteral("{\"x\":\"") + QString(2048 - 8, QLatin1Char('p')) + QStringLiteral("\"}");
  for (int i = 0; i < 200; ++i)
    dtm->Es(QStringLiteral("INSERT INTO log_bridge (data_hora, nome_evento, tipo_evento, origem, payload_json, "
                           "assinatura_hmac) VALUES ('2026-03-05 14:07:09', 'link_aberto', 'unitario', 'umain', :p, "
                           ":h)"),
            {{QStringLiteral("p"), carga}, {QStringLiteral("h"), QString(64, QLatin1Char('A'))}});
  dtm->Executar();
  TRespostaLote resposta;
  resposta.servidor = true;
  resposta.enviado = true;
  resposta.status = 200;
  resposta.corpo = QStringLiteral("{\"ok\":true}");
  std::vector<double> envios, leituras, gravacoes;
  size_t eventos = 0;
  for (int i = 0; i < 11; ++i) {
    dtm->E(QStringLiteral("UPDATE log_bridge SET enviado = 0, status_envio = 'pendente', enviado_em = NULL"));
    QElapsedTimer t;
    t.start();
    const TLoteBridgeLog lote = BridgeLog_PrepararLote(dtm->QueryLog.get(), &dtm->Trans, kMaxEventosLote,
                                                       kMaxTentativasLote);
    const double lido = t.nsecsElapsed() / 1e6;
    QString erro;
    BridgeLog_ConcluirLote(dtm->QueryLog.get(), &dtm->Trans, lote, resposta, kMaxTentativasLote, erro);
    envios.push_back(t.nsecsElapsed() / 1e6);
    leituras.push_back(lido);
    gravacoes.push_back(envios.back() - lido);
    eventos = lote.ids.size();
  }
  dtm.reset();
  Dtm = nullptr;
  DefinirUrlSiteNoTeste(nullptr);
  DefinirAjustesHttp(nullptr);

  std::printf("inicio_sem_rede_ms: %.1f\n", Mediana(comSite));
  std::printf("inicio_sem_site_ms: %.1f\n", Mediana(vazio));
  std::printf("inicio_sem_rede_ratio: %.3f\n", razao);
  std::printf("fechamento_sem_rede_ms: %.0f\n", Mediana(fechamentos));
  std::printf("envio_lote_ui_ms: %.2f\n", Mediana(envios));
  std::printf("envio_lote_ui_leitura_ms: %.2f\n", Mediana(leituras));
  std::printf("envio_lote_ui_gravacao_ms: %.2f\n", Mediana(gravacoes));
  std::printf("envio_lote_eventos: %zu\n", eventos);
  return eventos == 200 ? 0 : 1;
}

const TRegistroBench kRegistro("online", &BenchOnline);

}  // namespace
