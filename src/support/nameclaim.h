#pragma once

#include <QString>

#include <optional>

/// Holds a name that no other claim in the process has, so that two writers never share a file.
class t_nameClaim {
public:
    t_nameClaim() = default;
    ~t_nameClaim();
    t_nameClaim(const t_nameClaim&) = delete;
    t_nameClaim& operator=(const t_nameClaim&) = delete;

    /// Takes the name in place of the one held so far. False, and no change, when another has it.
    bool take(const QString& name);

private:
    std::optional<QString> _name;
};
