/*
 * Drives the main window's update button and the update check before a new election. Every path
 * first checks AtualizacoesLigadas, so without the site address the button is hidden and nothing
 * else runs. VerificarAtualizacao reads the stored update state. It falls back on that state when
 * offline or when the check fails. Otherwise it queries the update address on a worker while a
 * progress box is up, then stores or clears the answer and either forces, offers or skips
 * installation. Atualizar installs the stored update and turns the installer's outcome into button
 * visibility, a log line and the manual-download offer.
 */
#include "admin/uatualizacao_tela.h"

#include <QPushButton>

#include "core/ucores.h"
#include "core/udialogo.h"
#include "core/ulog.h"
#include "core/usys.h"
#include "online/uaguardo.h"
#include "online/ubridge.h"
#include "online/uhttp.h"
#include "visual/uvisual.h"

namespace {

// Without the maker's site every online feature is off: no check, no download, no button.
bool AtualizacoesLigadas() { return !UrlSite().isEmpty(); }

// Outcomes of Atualizar. Callers compare against Iniciada and Substituida to choose their messages
// and return values.
enum class TAtualizar { Iniciada, Falhou, Recusada, Substituida };

// Installs the stored update. Missing site or stored state hides the button and gives Falhou.
// Recusada keeps the button as still pending. Substituida hides it. Any other outcome leaves the
// button shown and offers the manual download.
TAtualizar Atualizar(QPushButton* botao) {
  TInfoAtualizacao info;
  if (!AtualizacoesLigadas() || !CarregarEstadoAtualizacao(info)) {
    MostrarBotaoAtualizacao(botao, false);
    return TAtualizar::Falhou;
  }
  QString erro;
  const TFimInstalacao fim = ExecutarInstalacao(info, erro);  // a started version ends the program in there
  if (fim == TFimInstalacao::Recusada) {
    MostrarBotaoAtualizacao(botao, true);  // still pending
    return TAtualizar::Recusada;
  }
  RegistrarLogSistema(QStringLiteral("update.auto_fail"), QStringLiteral("Falha na atualização automática: ") + erro.trimmed());
  if (fim == TFimInstalacao::Substituida) {
    // The new version is in place and opens next time; the user was told.
    MostrarBotaoAtualizacao(botao, false);
    return TAtualizar::Substituida;
  }
  // Remaining installer outcomes: the button stays so the user can retry, and the download page is
  // offered.
  MostrarBotaoAtualizacao(botao, true);
  AvisarFalhaAtualizacao(info);
  return TAtualizar::Falhou;
}

}  // namespace

// A null button is ignored. Hiding skips the enabling, hint and colour, which are reapplied each
// time it is shown.
void MostrarBotaoAtualizacao(QPushButton* botao, bool visivel) {
  if (!botao) return;
  botao->setVisible(visivel);
  if (!visivel) return;
  HabilitarBotao(botao);
  botao->setToolTip(QStringLiteral("Atualização disponível"));
  EstilizarBotaoCor(botao, CorBotaoAtualizar);
}

void IniciarBotaoAtualizacao(QPushButton* botao) { AtualizarBotaoAtualizacao(botao); }

// Offline view only: no request is made. The button is shown when updates are on and a stored
// update state loads.
void AtualizarBotaoAtualizacao(QPushButton* botao) {
  TInfoAtualizacao info;
  MostrarBotaoAtualizacao(botao, AtualizacoesLigadas() && CarregarEstadoAtualizacao(info));
}

// Returns true when the new election may go on. Offline or after a failed check, a stored
// mandatory update returns false; otherwise the button mirrors the stored state and the result is
// true. Online with no update, the stored state is cleared. A mandatory update always returns
// false. An optional one asks first.
bool VerificarAtualizacao(QPushButton* botao) {
  if (!AtualizacoesLigadas()) {
    MostrarBotaoAtualizacao(botao, false);
    return true;
  }
  TInfoAtualizacao salvo;
  const bool temSalvo = CarregarEstadoAtualizacao(salvo);
  // A mandatory update remembered from an earlier check blocks the election whenever a fresh check
  // cannot be made.
  const bool obrigatoriaSalva = temSalvo && salvo.Obrigatoria;

  if (!InternetDisponivel()) {
    if (obrigatoriaSalva) {
      MostrarBotaoAtualizacao(botao, true);
      Mensagem(QStringLiteral("Há uma atualização obrigatória pendente"),
               QStringLiteral("Para continuar, conecte este computador à internet"),
               QStringLiteral("Depois disso, use o botão de atualização"));
      return false;
    }
    MostrarBotaoAtualizacao(botao, temSalvo);
    return true;
  }

  // The address is built here (it reads the settings); only the request runs on the worker.
  const QString caminho = MontarUrlAtualizacao();
  TInfoAtualizacao info;
  QString erro;
  bool ok = false;
  {
    // The braces scope the progress object so it ends before any message below is shown.
    TProgressoAberto progresso(QStringLiteral("Verificando atualizações..."));
    // The lambda captures by reference, so ok, info and erro hold the worker's results once this
    // call returns.
    ExecutarAguardando([&] { ok = ConsultarCaminhoAtualizacao(caminho, info, erro); });
  }
  if (!ok) {
    RegistrarLogSistema(QStringLiteral("update.check_fail"), QStringLiteral("Falha ao verificar atualização: ") + erro.trimmed());
    if (obrigatoriaSalva) {
      MostrarBotaoAtualizacao(botao, true);
      Mensagem(QStringLiteral("Não foi possível confirmar a atualização obrigatória agora"),
               QStringLiteral("Como já existe uma atualização obrigatória pendente, o início da votação foi bloqueado"),
               QStringLiteral("Conecte-se à internet e use o botão de atualização"));
      return false;
    }
    MostrarBotaoAtualizacao(botao, temSalvo);
    return true;
  }

  // The server reports no update: the stored state is forgotten, so the button and later offline
  // checks stop showing it.
  if (!info.Disponivel) {
    LimparEstadoAtualizacao();
    MostrarBotaoAtualizacao(botao, false);
    return true;
  }

  // Stored so the button and the offline branches above can use it on later checks.
  SalvarEstadoAtualizacao(info);
  MostrarBotaoAtualizacao(botao, true);
  if (info.Obrigatoria) {
    Mensagem(QStringLiteral("Há uma atualização obrigatória do Ciranduvel disponível ") + info.VersaoNova,
             QStringLiteral("Para iniciar uma nova votação, é necessário atualizar agora"),
             QStringLiteral("Se a atualização automática falhar, você poderá fazer o download manual"));
    const TAtualizar r = Atualizar(botao);
    // A new version already in place was announced by the installer: no second message.
    if (r != TAtualizar::Iniciada && r != TAtualizar::Substituida)
      Mensagem(QStringLiteral("A atualização é obrigatória para continuar"),
               QStringLiteral("Sem atualizar, não é possível iniciar uma nova votação"),
               QStringLiteral("Use o botão de atualização para tentar novamente"));
    // The election stays blocked whatever the installation did; a started version has already
    // ended the program.
    return false;
  }
  // A result of 1 is taken as yes. After a yes, the election goes on unless the new version was
  // started.
  if (Confirmar(QStringLiteral("Há uma nova versão do Ciranduvel disponível ") + info.VersaoNova,
                QStringLiteral("Deseja atualizar agora?"),
                QStringLiteral("Se preferir, você pode continuar e atualizar depois no botão de atualização")) == 1)
    return Atualizar(botao) != TAtualizar::Iniciada;
  return true;
}

// The button's click: true only when the installer started the new version.
bool AtualizarAgora(QPushButton* botao) { return Atualizar(botao) == TAtualizar::Iniciada; }

// Tells the user how to replace the executable before opening the browser. A non-https address is
// logged and not opened. An empty one is skipped silently.
bool AvisarFalhaAtualizacao(const TInfoAtualizacao& info) {
  const bool sim = Confirmar(QStringLiteral("A atualização automática falhou"),
                             QStringLiteral("Deseja abrir o download da nova versão?"),
                             QStringLiteral("Depois, exclua a versão atual e salve a nova no mesmo lugar")) == 1;
  if (!sim) return false;
  Mensagem(QStringLiteral("Baixe a nova versão e feche o Ciranduvel atual"),
           QStringLiteral("Depois, exclua o executável antigo e salve a nova versão no lugar dele"),
           QStringLiteral("Seus dados não serão afetados, porque ficam salvos separadamente"));
  const QString url = info.UrlDownload.trimmed();
  if (EnderecoHttps(url)) AbrirNoWindows(url);
  else if (!url.isEmpty())
    RegistrarLogSistema(QStringLiteral("update.url_recusada"),
                        QStringLiteral("Endereço de download não aberto (somente https): ") + url);
  return true;
}
