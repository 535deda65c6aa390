#pragma once
// The maker's notices: the pull request and its reply, the notice record, which notices of a reply are
// shown, their pictures (fetched on the worker into a private temporary folder) and the
// acknowledgements, posted in order by one worker queue. No widgets here: the notice window lives in
// the main window's layer and receives a ready batch on the user-interface thread.
#include <QImage>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "online/ubridge.h"
#include "online/uhttp.h"

inline constexpr int kMaxComunicadosPorLista = 5;
inline constexpr qint64 kMaxBytesImagemComunicado = 6291456;  // 6 MiB

struct TMsgComunicado {
  qint32 id = 0;
  QString tipo;  // "alerta" or "novidades"
  QString titulo;
  QString texto;
  QString imagem;
  QString radio_titulo;
  std::array<QString, 5> opcoes;
  QString check_texto;
  QString link_url;
  QString link_label;
};

// One notice object of a list of that kind ("alerta" or "novidades"); true when valid (id > 0, a text).
bool LerComunicado(const TJson& obj, const QString& tipoLista, TMsgComunicado& m);
// True when the body is a JSON object whose array "alertas" or "novidades" is not empty.
bool TemComunicados(const QString& corpo);

// Who asked for the notices: sent back with every acknowledgement.
struct TIdentidadeComunicado {
  QString installId;
  QString machineHash;
  QString machineHashLegacy;
};

// "/comms/pull?install_id=..&machine_hash=..&machine_hash_legacy=..&trigger=..&versao_app=..".
QString CaminhoPullComunicados(const TIdentidadeComunicado& ident, const QString& gatilho);
// Worker thread. True when the notices could be fetched (trigger "startup" or "new_vote", the service
// answering, an identity, a 2xx reply whose ok is true).
bool BuscarComunicados(const QString& gatilho, TIdentidadeComunicado& ident, QString& corpo);

// [Sistema] Novidades is "1" (the default).
bool NovidadesAtivas();

// A notice as it will be shown: the record, the window's title and its header kind ("notifica" for an
// alert, "comunica" for news).
struct TComunicadoPreparado {
  TMsgComunicado msg;
  QString titulo;
  QString cabecalho;
};
// The checks every element of a list passes before it is shown: an object, a valid notice, news only
// when the setting allows, news only with a picture address. False: skip it.
bool PrepararComunicado(const TJson& elemento, const QString& tipoLista, bool novidades, const QString& gatilho,
                        TComunicadoPreparado& p);

// A link address the program may open: http or https with a host.
bool EnderecoWebValido(const QString& url);
// ".png", ".jpg", ".jpeg" or ".bmp" as the address's path ends (before any "?"), else ".img".
QString ExtensaoImagemComunicado(const QString& url);
// A picture read by its content, whatever the file's name says; null when it is not one.
QImage LerImagemPorConteudo(const QString& caminho);

// A notice picture, fetched and read.
struct TImagemComunicado {
  QString caminho;
  QImage imagem;
};
// The pictures of one batch, kept in a private temporary folder that goes with the object.
class TImagensComunicados {
 public:
  TImagensComunicados();
  bool Valida() const { return pasta_.isValid(); }
  QString Pasta() const { return pasta_.path(); }
  // Fetches an https address into a new "crv_com_<n><ext>" file of the folder and reads it; false
  // (and no file) when it cannot be fetched or is not a picture.
  bool Baixar(const QString& url, TImagemComunicado& img);
  // Key: the list's kind and the element's place in it.
  void Guardar(const QString& tipoLista, int indice, const TImagemComunicado& img);
  const TImagemComunicado* Imagem(const QString& tipoLista, int indice) const;

 private:
  QTemporaryDir pasta_;
  std::map<std::pair<QString, int>, TImagemComunicado> imagens_;
};

// Fetches the pictures of the notices a reply will show, as the showing counts them: up to 5 per list;
// a news notice whose picture fails does not count.
void BaixarImagensComunicados(const QString& corpo, bool novidades, const QString& gatilho, TImagensComunicados& imgs);

// Deletes a temporary picture file when it exists and forgets it.
void ApagarImagemComunicado(QString& caminho);

// A batch of notices ready to show on the user-interface thread.
struct TLoteComunicados {
  QString gatilho;
  TIdentidadeComunicado ident;
  QString corpo;
  std::shared_ptr<TImagensComunicados> imagens;
};

// ---- Acknowledgements ---------------------------------------------------------------------------------

struct TAckComunicado {
  TIdentidadeComunicado ident;
  qint32 messageId = 0;
  QString action;
  QString buttonId;
  std::optional<TJson> extra;
};
// The body: identity (the given texts in place when not blank), message_id, action, button_id, extra.
TJson MontarAckComunicado(const TAckComunicado& a);
// Posts one acknowledgement; the reply is not read and failures are swallowed.
void EnviarAckComunicado(const TAckComunicado& a);

// One worker posting acknowledgements in the order they were given.
class TFilaAcksComunicados {
 public:
  TFilaAcksComunicados() = default;
  // Pending acknowledgements get up to 3 s in all, then the rest is dropped.
  ~TFilaAcksComunicados();
  TFilaAcksComunicados(const TFilaAcksComunicados&) = delete;
  TFilaAcksComunicados& operator=(const TFilaAcksComunicados&) = delete;

  void Enviar(TAckComunicado a);
  // Waits up to prazoMs for every given acknowledgement to be posted; true when they were.
  bool Aguardar(int prazoMs);

 private:
  void Rodar();
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<TAckComunicado> fila_;
  bool ocupado_ = false;
  bool parar_ = false;
  TCancelamento cancelamento_;
  std::thread worker_;
};

// ---- The pulls ------------------------------------------------------------------------------------------

// Starts one worker per trigger (several may run at once). A worker that finds notices fetches their
// pictures and hands the batch to the user-interface thread, where the batches are shown one after
// the other by the function given. Nothing starts while the site is empty.
class TComunicados : public QObject {
  Q_OBJECT
 public:
  using TExibidor = std::function<void(const TLoteComunicados&, TFilaAcksComunicados&)>;

  explicit TComunicados(QObject* pai = nullptr);
  ~TComunicados() override;  // cancels the pulls and joins their workers

  void DefinirExibidor(TExibidor exibidor) { exibidor_ = std::move(exibidor); }
  // True when a worker was started.
  bool Iniciar(const QString& gatilho);
  // Waits up to prazoMs for every worker to end, then delivers the batches they handed over (tests).
  bool Aguardar(int prazoMs);
  // The program is ending: the pulls are cancelled (their workers are joined when this object goes),
  // the batches not yet shown are dropped unseen, and nothing starts or shows from now on.
  void Encerrar();
  bool Encerrado() const { return encerrado_; }
  TFilaAcksComunicados& Acks() { return acks_; }

 private:
  struct TTrabalho {
    std::thread t;
    std::atomic<bool> fim{false};
  };
  void Receber(const TLoteComunicados& lote);
  void Limpar();

  TExibidor exibidor_;
  TCancelamento cancelamento_;
  std::vector<std::unique_ptr<TTrabalho>> trabalhos_;
  std::deque<TLoteComunicados> pendentes_;
  bool exibindo_ = false;
  bool encerrado_ = false;
  TFilaAcksComunicados acks_;
};
