#pragma once
// The Opções screen's work without widgets: the start-up password (one to six digits kept protected in
// Sistema/Senha), erasing all local data, and the custom logo (fitted to 512 x 512 and kept as log.png,
// or log-2.png while a new one replaces it, in the data folder, its path in Sistema/Logo).
#include <QImage>
#include <QString>
#include <functional>

// ---- Start-up password --------------------------------------------------------------------------------

// The one message of a settings write behind a button or switch that could not be stored.
extern const char* const kMensagemConfiguracaoNaoSalva;

// A password is stored (Sistema/Senha not blank). These reads raise ErroLeituraIni when the settings
// file cannot be read: a failed read is never "no password".
bool SenhaGuardada();
// Caption of Bsenha: "Remover" when a password is stored, else "Inserir".
QString TextoBotaoSenha();
// One to six characters after trimming, each a digit 0-9.
bool SenhaNovaValida(const QString& texto);
// The question asked before a new password is typed; true for yes.
bool ConfirmarInserirSenha();
// Checks and stores a typed new password: an invalid one shows "Senha inválida" / "Use apenas números.
// Entre um e seis dígitos" and stores nothing. True when the password is now stored (protected): the
// write's own result decides.
bool GravarSenhaNova(const QString& texto);
// The stored password read back; empty when none is stored or it cannot be read back (then the prompt
// accepts no typed text).
QString SenhaEsperada();
// Clears Sistema/Senha; true once the cleared value is stored (the write's own result decides).
bool RemoverSenha();
// True at once when no password is stored; otherwise the prompt runs with the expected password and
// its answer (true only when the right password was typed) is the result. The password is read once.
bool VerificarSenhaCom(const std::function<bool(const QString& esperada)>& prompt);
// Where the program stays open (the Opções screen, the booth opening): runs fn; when a read of the
// settings in it failed (ErroLeituraIni), kMensagemLeituraIniRepetir is shown once and the result is
// false.
bool ComLeituraDaConfiguracao(const std::function<void()>& fn);

// ---- Erasing all local data ---------------------------------------------------------------------------

// Asks "Chaves, opções, eleições, todos os dados serão apagados" / "Essa ação é irreversível" /
// "Tem certeza?"; on yes marks the program as ending and the data folder for deletion at its end, then
// shows "O Ciranduvel será encerrado" / "Acesse novamente" and asks the application to end. True when
// confirmed.
// aoConfirmar runs right after the "yes" (the password prompt closes itself there).
bool PedirApagarTudo(const std::function<void()>& aoConfirmar = {});

// ---- Custom logo --------------------------------------------------------------------------------------

inline constexpr int kLadoLogo = 512;

struct TImagemAjustada {
  QImage imagem;
  bool cortouLaterais = false;  // left and right were cut
  bool cortouTopoBase = false;  // top and bottom were cut
};
// Fills a box of largura x altura: the picture is centred and cut to the box's proportion, then scaled.
TImagemAjustada AjustarImagemNaCaixa(const QImage& origem, int largura, int altura);

// PastaDados + "log.png", and the name a new logo takes while log.png is the one in use:
// PastaDados + "log-2.png". The custom logo takes the two names in turn.
QString CaminhoLogoPersonalizado();
QString CaminhoLogoAlternativo();
// What stopped DefinirLogo: the picture (it cannot be read or written: "MSG C01"), or the setting (it
// cannot be read or stored: nothing changed, the logo in use stays).
enum class TFalhaLogo { Nenhuma, Figura, Configuracao };
// Loads a chosen picture, fits it to 512 x 512 (showing the cut message), writes it through a temporary
// file under the one of the two names that holds no file (neither the logo in use nor the picked
// picture, files told apart by what they are, whatever the spelling of their paths), and stores that
// path in Sistema/Logo; only then does the other name's file go (the logo replaced, or one kept after
// "Remover"). A picture that cannot be read or written: "MSG C01: Erro ao carregar imagem" shown, the
// event "ui.logo_erro" logged. The setting that cannot be read (kMensagemLeituraIniRepetir) or stored
// (kMensagemConfiguracaoNaoSalva): only a file this attempt made goes, and every file there before,
// the logo in use first, stays as it was (the logo in use is never touched; a picture left under the
// other name that the new one was written over gets its bytes back). On any failure nothing is changed, the result is false and
// *falha says what stopped it. `ajustada` gets the picture, *gravado the file now in use.
bool DefinirLogo(const QString& arquivo, QImage& ajustada, QString* gravado = nullptr, TFalhaLogo* falha = nullptr);
// Asks "Tem certeza?"; on yes clears Sistema/Logo (log.png stays). True when removed.
bool PedirRemoverLogo();
// The stored custom logo: null when none is set; when it is set but cannot be read, "MSG C04: Não foi
// possível carregar o arquivo" is shown, Sistema/Logo cleared, and a null picture returned.
QImage CarregarLogoGuardado();
