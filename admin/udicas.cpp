/*
 * Keeps the control hints in one constant table of name and text pairs, grouped by screen. On the
 * first lookup, a hash from each normalised name to its table index is built, and every later call
 * reuses it. DicaDoControle normalises the name it is asked for in the same way, then reads the
 * text back from the table at the index found. AplicarDicas walks a widget tree and sets the
 * tooltip of each widget whose objectName has an entry. CatalogoDicas hands out the table itself,
 * in its written order, without going through the hash.
 */
#include "admin/udicas.h"

#include <QHash>
#include <QWidget>
#include <iterator>

namespace {

// clang-format off
constexpr TDica kDicas[] = {
    // Menu, título e listas
    {"Bvot", "Acesse as votações deste dispositivo."},
    {"Bcar", "Gerencie os cargos da votação aberta."},
    {"Bcon", "Gerencie os concorrentes da votação aberta."},
    {"Bgru", "Gerencie os grupos da votação aberta."},
    {"Bele", "Gerencie os eleitores da votação aberta."},
    {"Bmat", "Gere materiais, documentos e peças de divulgação da votação aberta."},
    {"Burn", "Configure e acesse a interface da urna de votação."},
    {"Bres", "Visualize os resultados da votação aberta."},
    {"Bopc", "Acesse logo, senha, logs e outras opções do sistema."},
    {"Binfo", "Saiba mais sobre o Ciranduvel."},
    {"Bhelp", "Acesse a ajuda desta tela."},
    {"IlogoP", "Clique para alterar."},
    {"Imagecon", "Clique para alterar."},
    {"Ilogo", "Clique para alterar."},
    {"TabVotacao", "Clique no título da coluna para ordenar."},
    {"TabCargo", "Aos eleitores, o cargo que estiver em primeiro também será exibido primeiro."},
    {"TabConcorrente", "Clique no título da coluna para ordenar."},
    {"TabGrupo", "Clique no título da coluna para ordenar."},
    {"TabEleitor", "Clique no título da coluna para ordenar."},

    // Tela Votações
    {"Bvadicionar", "Crie uma nova votação."},
    {"Bvduplicar", "Duplique a votação selecionada."},
    {"Bveditar", "Edite a votação selecionada."},
    {"Bvexcluir", "Remova a votação selecionada."},
    {"Bvsalvar", "Salve as configurações da votação."},
    {"Bvcancelar", "Cancele e volte sem salvar as configurações."},
    {"Bvabrir", "Abra a votação selecionada para configurar ou continuar."},
    {"EvotTitulo", "Informe o nome da votação."},
    {"FScargo", "Mantém os cargos e suas configurações."},
    {"Fsconcorrente", "Ao manter os concorrentes, os cargos também serão mantidos."},
    {"FSgrupo", "Mantém os grupos cadastrados."},
    {"FSeleitor", "Ao manter os eleitores, os grupos também serão mantidos."},
    {"Cvoturna", "Carrega automaticamente os dados da última votação encerrada."},

    // Tela Cargos
    {"Bcaradi", "Adicione um novo cargo."},
    {"Bcareditar", "Edite o cargo selecionado."},
    {"Bcarapagar", "Remova o cargo selecionado."},
    {"Bcarsal", "Salve o cargo."},
    {"Bcarcancelar", "Cancele e volte sem salvar as informações."},
    {"Cdig", "Defina a quantidade de dígitos para os concorrentes deste cargo."},
    {"Ecar", "Informe o nome do cargo."},
    {"Evez", "Defina quantas vezes o eleitor pode votar neste cargo."},
    {"Ewin", "Defina quantos vencedores haverá neste cargo."},
    {"Crepetir", "O eleitor poderá votar mais de uma vez no mesmo concorrente, se desejar."},
    {"Bgerarsomcar", "Gere o áudio a partir do nome do cargo."},
    {"Bsomcar", "Selecione um arquivo de áudio."},
    {"Bplaycar", "Reproduza o áudio."},
    {"Blimparsomcar", "Remova o áudio do cargo."},

    // Tela Concorrentes
    {"Bconadi", "Adicione um concorrente ao cargo selecionado."},
    {"Bconeditar", "Edite o concorrente selecionado."},
    {"Bconapagar", "Remova o concorrente selecionado."},
    {"Bconsal", "Salve o concorrente."},
    {"Bconcancelar", "Cancele e volte sem salvar as informações."},
    {"Ccar", "Selecione o cargo para gerenciar seus concorrentes."},
    {"Econ", "Informe o nome do concorrente."},
    {"Einf", "Informe detalhes (partido, turma, slogan etc.)."},
    {"EconN", "Insira o número conforme a quantidade de dígitos definida para o cargo."},
    {"Bgerarsomcon", "Gere o áudio a partir do nome do concorrente."},
    {"Bsomcon", "Selecione um arquivo de áudio."},
    {"Bplaycon", "Reproduza o áudio."},
    {"Blimparsomcon", "Remova o áudio do concorrente."},
    {"Bconimagem", "Selecione uma imagem para o concorrente."},
    {"Bconapagarimage", "Remova a imagem atual do concorrente."},

    // Telas Grupos e Eleitores
    {"Bgruadi", "Adicione um grupo de eleitores."},
    {"Bgrueditar", "Edite o grupo selecionado."},
    {"Bgruapagar", "Remova o grupo selecionado."},
    {"Bgrusal", "Salve o grupo."},
    {"Bgrucancelar", "Cancele e volte sem salvar as informações."},
    {"Egru", "Informe o nome do grupo."},
    {"Epeso", "Defina se os pesos dos grupos serão aplicados no resultado."},
    {"Beleadi", "Adicione um eleitor ao grupo selecionado."},
    {"Beleditar", "Edite o eleitor selecionado."},
    {"Beleexcluir", "Remova o eleitor selecionado."},
    {"Belesal", "Salve o eleitor."},
    {"Belecancelar", "Cancele e volte sem salvar as informações."},
    {"Bcsv", "Importe eleitores com documento e grupo definidos."},
    {"Cmgrupo", "Defina o grupo de destino para os eleitores selecionados."},
    {"Cgru", "Selecione o grupo para gerenciar seus eleitores."},
    {"Enome", "Informe o nome completo do eleitor."},
    {"Edoc", "Informe um documento com até 12 dígitos."},
    {"Checkeleitor", "Recomenda-se imprimir os títulos de eleitor e a lista de assinatura para facilitar a organização."},

    // Tela Materiais
    {"Bicar", "Gere em PDF um cartaz de divulgação da votação aberta."},
    {"Bicab", "Gere em PDF um cartaz com o texto \"CABINE DE VOTAÇÃO\"."},
    {"Bpostagem", "Gere em PNG uma arte para stories."},
    {"Bpost", "Gere em PNG uma arte para postagem."},
    {"Bconcorrente", "Gere em PNG uma arte para cada concorrente do cargo selecionado."},
    {"Bicon", "Gere em PNG um mosaico dos concorrentes."},
    {"Blistcon", "Gere em PDF a lista de concorrentes."},
    {"Btit", "Gere em PDF os títulos de eleitor."},
    {"Blisteleitor", "Gere em PDF a lista de assinatura com comprovantes."},
    {"Blbranco", "Gere em PDF a lista de assinatura com comprovantes em branco."},
    {"Blist", "Gere em PDF o edital de convocação."},
    {"Bcheck", "Gere em PDF uma lista de checagem para organizar a votação."},
    {"Bqrcodegerar", "Gere um QR Code a partir do link informado."},
    {"Blocal", "Selecione uma imagem com QR Code."},
    {"Bver", "Visualize o QR Code."},
    {"Bqrexcluir", "Remova o QR Code."},
    {"CcarM", "Gere materiais de todos os cargos ou de um cargo específico."},
    {"CgruM", "Gere materiais de todos os grupos ou de um grupo específico."},
    {"Elink", "Informe um link válido."},
    {"Etlink", "O texto será exibido ao lado do QR Code, quando possível."},
    {"CheckLink", "Permite inserir informações adicionais junto ao material."},

    // Tela Urna
    {"Bcom", "Acesse a urna de votação."},
    {"Bencerrar", "Encerre a votação atual."},
    {"Btest", "Teste as configurações da urna."},
    {"Cinterface", "Escolha como os concorrentes serão apresentados na votação."},
    {"Ccontrole", "Defina qual dispositivo controla a urna."},
    {"Cvotacao", "Defina qual dispositivo será usado pelos eleitores."},
    {"Cmonitor", "Defina se urna e operação serão exibidas na mesma tela ou em telas diferentes."},
    {"Cintervalo", "Defina o intervalo entre o fim de um voto e o início do próximo."},
    {"CheckAutomatico", "O voto fica disponível automaticamente, sem necessidade de liberação manual."},
    {"CheckVoz", "Todos os cargos precisam de áudio. O áudio dos concorrentes é opcional."},
    {"CheckTexto", "Recomenda-se utilizar nomes curtos para melhor visualização na urna."},

    // Tela Resultados
    {"BgruR", "Acesse o filtro por grupos."},
    {"BcsvR", "Exporte o resultado em CSV."},
    {"Bpdf", "Exporte o resultado em PDF."},
    {"BcopiarR", "Copie o resultado para a área de transferência."},
    {"Bvencedores", "Gere em PNG uma arte para cada vencedora e vencedor."},
    {"Bata", "Gere em PDF a ata de finalização."},
    {"Bpresenca", "Gere o relatório de presença dos eleitores."},
    {"CcarR", "Selecione o cargo para exibir os resultados."},
    {"Spercentuais", "Calcula a porcentagem de cada concorrente considerando apenas os votos válidos."},
    {"Spesos", "Aplica os pesos definidos para cada grupo no cálculo do resultado."},

    // Telas Opções e Sobre
    {"Blocalizar", "Localize a pasta onde o Ciranduvel está instalado."},
    {"Blimpar", "Apague todos os dados do Ciranduvel neste computador."},
    {"Bsenha", "Defina uma senha para controlar o acesso e o início da votação."},
    {"Blogolimpar", "Remova o logo atual."},
    {"Blogo", "Selecione uma imagem para o logo."},
    {"Blogcopiar", "Copie o log exibido."},
    {"Bloglimpar", "Limpe o log exibido."},
    {"Clogcategoria", "Exiba logs do sistema ou de uma votação específica."},
    {"Clogperiodo", "Defina o período de exibição dos logs."},
    {"Clogvotacoes", "Selecione a votação para visualizar os logs."},
    {"CheckMascara", "Oculta os documentos dos eleitores nas impressões."},
    {"CheckNovidades", "Exibe as novidades ao iniciar o Ciranduvel."},
};
// clang-format on

QString ChaveDoControle(const QString& nome) { return nome.trimmed().toLower(); }

// Lower-cased name -> index in kDicas, built on first use.
const QHash<QString, int>& Indice() {
  // A function-local static initialised by a lambda runs the build exactly once, on the first
  // call, and C++ makes that first initialisation thread-safe; every later call returns the same
  // hash.
  static const QHash<QString, int> indice = [] {
    QHash<QString, int> h;
    // Reserving the full table size up front means filling the hash triggers no rehash along the
    // way.
    h.reserve(static_cast<qsizetype>(std::size(kDicas)));
    // The stored value is the index into kDicas rather than a copy of the text, so the hash holds
    // no second copy of the hints and the table stays the one source of both.
    for (int i = 0; i < static_cast<int>(std::size(kDicas)); ++i)
      h.insert(ChaveDoControle(QString::fromUtf8(kDicas[i].controle)), i);
    // The local hash is returned by value into the static, which then owns it for the life of the
    // program.
    return h;
  }();
  // A reference to the static is returned, so callers never copy the hash.
  return indice;
}

}  // namespace

// The span points at the static array itself, so it stays valid for the whole run and lists the
// entries in the same order they are written, including any shared texts.
std::span<const TDica> CatalogoDicas() { return kDicas; }

// Finds the hint by normalising the name, looking it up in the hash and then reading the table
// entry at that index.
QString DicaDoControle(const QString& nome) {
  const auto& indice = Indice();
  // Example: "  BVOT " becomes "bvot", which maps to index 0, so the result is that entry's text
  // about the votes of this device.
  const auto it = indice.constFind(ChaveDoControle(nome));
  // A name with no entry returns a default QString, which isEmpty reports as empty; AplicarDicas
  // relies on that to tell "no hint" apart.
  if (it == indice.constEnd()) return {};
  // The texts carry accented letters, so they are decoded as UTF-8 on each call; decoding as
  // Latin-1 would garble words such as "votações".
  return QString::fromUtf8(kDicas[it.value()].dica);
}

// Meant to run once the widget tree has been built and the objectNames set, since only widgets
// that already exist and carry their final names are reached.
void AplicarDicas(QWidget* raiz) {
  // A null root is simply ignored, so callers need not check it first.
  if (!raiz) return;
  // findChildren returns descendants at every depth but never raiz itself, so the root's own
  // tooltip is left untouched.
  const auto filhos = raiz->findChildren<QWidget*>(Qt::FindChildrenRecursively);
  for (QWidget* w : filhos) {
    // No catalogue entry has an empty name, so unnamed widgets are skipped before any normalising
    // or hashing is done for them.
    if (w->objectName().isEmpty()) continue;
    const QString dica = DicaDoControle(w->objectName());
    // Only a found hint overwrites the tooltip. Running this again over the same tree sets the
    // same texts and leads to the same result.
    if (!dica.isEmpty()) w->setToolTip(dica);
  }
}
