#pragma once
// A form from which the school-data template dialog can take the school's data: the
// certificates and the record sheet's title pages. The form copies its school fields, as it
// holds them now, into the template dialog's fields of the paired names; nothing is stored.
namespace morv::forms {

class SchoolDataSource {
public:
    virtual ~SchoolDataSource() = default;
    virtual void vFunSchoolDataToTemplate() = 0;
};

} // namespace morv::forms
