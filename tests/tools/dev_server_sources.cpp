// The development server's sources, compiled into its test.
#include "../../tools/dev_server/DevAcademicsEndpoints.cpp"
#include "../../tools/dev_server/DevAttendanceEndpoints.cpp"
#include "../../tools/dev_server/DevFeesEndpoints.cpp"
#include "../../tools/dev_server/DevFinanceEndpoints.cpp"
#include "../../tools/dev_server/DevSchoolApi.cpp"
#include "../../tools/dev_server/DevSchoolEndpoints.cpp"
#include "../../tools/dev_server/DevSchoolServer.cpp"
#include "../../tools/dev_server/DevStudentsEndpoints.cpp"
