import { cognitoErrorToKey, namedError } from './cognito-errors';

describe('cognitoErrorToKey', () => {
  it.each([
    ['NotAuthorizedException', 'User is disabled.', 'ACCOUNT-COGNITO_ERROR-USER_DISABLED'],
    ['NotAuthorizedException', 'Password attempts exceeded', 'ACCOUNT-COGNITO_ERROR-TOO_MANY_ATTEMPTS'],
    ['NotAuthorizedException', 'Incorrect username or password.', 'ACCOUNT-COGNITO_ERROR-WRONG_CREDENTIALS'],
    ['NotAuthorizedException', 'User cannot be confirmed. Current status is CONFIRMED', 'ACCOUNT-COGNITO_ERROR-ALREADY_CONFIRMED'],
    ['NotAuthorizedException', 'Invalid Refresh Token', undefined],
    ['UserNotFoundException', 'User does not exist.', 'ACCOUNT-COGNITO_ERROR-WRONG_CREDENTIALS'],
    ['AliasExistsException', '', 'ACCOUNT-COGNITO_ERROR-EMAIL_EXISTS'],
    ['TooManyFailedAttemptsException', '', 'ACCOUNT-COGNITO_ERROR-LIMIT_EXCEEDED'],
    ['NetworkError', 'Network error', undefined],
  ])('%s "%s" → %s', (name, message, key) => {
    expect(cognitoErrorToKey(namedError(name, message))).toBe(key);
  });

  it('finds nothing for a value that is no error', () => {
    expect(cognitoErrorToKey(undefined)).toBeUndefined();
  });
});
