#pragma once

#include <string_view>
#include <vector>

#include <QString>

/// What a main-menu entry is.
enum class TipoItem
{
    Submenu,
    Comando,   ///< opens its form through OpArquivos
    Separador,
    Sair,      ///< closes the main form
};

/// How the company switch (paper or NF-e company) treats an entry at every activation of the
/// main form. "Visible" alone leaves the enabled state alone.
enum class TrocaEmpresa
{
    Nenhuma,          ///< not touched
    Papel,            ///< paper: visible and enabled; NF-e: hidden and disabled
    PapelVisivel,     ///< paper: visible; NF-e: hidden
    NFe,              ///< NF-e: visible and enabled; paper: hidden and disabled
    NFeVisivel,       ///< NF-e: visible; paper: hidden
    OcultoNoPapel,    ///< paper: hidden; NF-e: not touched
    SempreVisivel,    ///< visible for both
};

/// Every command of the menu (an entry that opens a form), by its name, once.
#define QUARVEL_COMANDOS(X) \
    X(FAT0104) X(FAT0102) X(FAT0103) X(FAT0105) X(FAT0107) X(FAT020101) X(FAT020102) X(FATCRIACAO_NFE) \
    X(FATENVIO_NFE) X(FATREIMPRIMIR_NFE) X(FAT020104) X(FAT0309) X(FAT020201) X(FATOCRIACAO_NFE) \
    X(FATOENVIO_NFE) X(FATOREIMPRIMIR_NFE) X(FATEDITANFE_FG) X(FATEDITANFE_LF) X(FAT020103) X(FAT02030101) \
    X(FAT02030102) X(FAT02030103) X(FAT02030201) X(FAT02030202) X(FAT020303) X(FAT020305) X(FAT02030601) \
    X(FAT02030602) X(FAT02030603) X(FAT020307) X(FAT02030803) X(FAT02030801) X(FAT02030802) X(FAT02030804) \
    X(FAT020309) X(FAT020310) X(FAT02040101) X(FAT02040102) X(FAT02040103) X(FAT02040104) X(FATDITENS_NFE) \
    X(FATDCRIACAO_NFE) X(FATDENVIO_NFE) X(FATDREIMPRIMIR_NFE) X(FAT020402) X(FAT020403) X(FAT020404) \
    X(FAT020501) X(FAT020502) X(FATRMASEFAZ) X(FAT020503) X(FAT020504) X(FAT02050501) X(FAT02050502) \
    X(FAT02050503) X(FAT02050504) X(CONTROLE_NFE) X(FAT0206) X(FAT0301) X(FAT0303) X(FAT030601) X(FAT030602) \
    X(FAT0307) X(FAT0308)

/// A command of the menu by its name. The only commands are the constants made from the list
/// above (Comando::FAT020102): a misspelt command does not compile, so nothing registers or
/// opens a command the menu does not have.
class Comando
{
public:
    constexpr const char *nome() const { return m_nome; }
    QString texto() const { return QString::fromLatin1(m_nome); }
    friend constexpr bool operator==(Comando a, Comando b)
    {
        return std::string_view(a.m_nome) == std::string_view(b.m_nome);
    }

#define QUARVEL_DECLARA_COMANDO(n) static const Comando n;
    QUARVEL_COMANDOS(QUARVEL_DECLARA_COMANDO)
#undef QUARVEL_DECLARA_COMANDO

private:
    constexpr explicit Comando(const char *nome) : m_nome(nome) {}
    const char *m_nome;
};

#define QUARVEL_DEFINE_COMANDO(n) inline constexpr Comando Comando::n{#n};
QUARVEL_COMANDOS(QUARVEL_DEFINE_COMANDO)
#undef QUARVEL_DEFINE_COMANDO

/// Every command, in the order of the list.
const std::vector<Comando> &TodosComandos();

/// One entry of the main menu, which is the program's command table: the entry's name is also
/// the transaction code of the rights check and the command under which a subsystem registers
/// the form it opens (RegistraFormulario).
struct ItemMenu
{
    const char *nome;    ///< component name: "FAT020101", "N28", "ABE05"
    const char *pai;     ///< name of the submenu that holds it; "" for the menu bar
    TipoItem tipo;
    const char *titulo;  ///< caption ("&" marks the accelerator); "" for separators
    const char *dica;    ///< hint shown in the status bar; "" for none
    bool oculto;         ///< stored state before the company switch
    bool desabilitado;   ///< stored state before the access definition
    TrocaEmpresa troca;
};

/// Every entry, in display order (parents before their children).
const std::vector<ItemMenu> &TabelaComandos();
/// The entry of a name (exact, case-sensitive); null when there is none.
const ItemMenu *ItemDoMenu(const QString &nome);
/// The entries that open a form (the 62 commands), in display order.
std::vector<const ItemMenu *> ComandosDoMenu();

/// Visible and enabled state of an entry after the company switch for a paper or NF-e company,
/// starting from the given state.
void AplicaTrocaEmpresa(const ItemMenu &item, bool empresaNFe, bool &visivel, bool &habilitado);
