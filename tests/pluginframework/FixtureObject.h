/* What the fixture plug-ins hand out, read by the C test program. */
#ifndef FIXTUREOBJECT_H
#define FIXTUREOBJECT_H

#define FIXTURE_ANSWER 42
#define FIXTURE_MAX_RESULTS 16

typedef struct FixtureObject {
    const char* plugin;                      /* label, stored in the plug-in's own data */
    char createdAs[64];                      /* type name the create function received */
    int (*answer)(void);                     /* code of the plug-in, returns FIXTURE_ANSWER */
    int hostVersion[3];                      /* version the host info carried */
    int registerResults[FIXTURE_MAX_RESULTS]; /* results of the plug-in's registrations */
    int registerCount;
    int maxInside;                           /* most create calls seen running at once */
    int met;                                 /* a create on another handle ran meanwhile */
    int reentered;                           /* a nested create on the same handle worked */
} FixtureObject;

#endif
