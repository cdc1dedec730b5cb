import { Injectable, inject } from '@angular/core';
import { CognitoUserAttribute, type CognitoUser } from 'amazon-cognito-identity-js';

import { CognitoService } from './cognito.service';

const nodeCallback =
  <T>(resolve: (value: T) => void, reject: (error: unknown) => void) =>
  (error: Error | undefined | null, result?: T) =>
    error ? reject(error) : resolve(result as T);

/** Sign-up, account verification, new verification code and forgotten password. */
@Injectable({ providedIn: 'root' })
export class CognitoUserRegistrationService {
  private readonly cognito = inject(CognitoService);

  registerUser(username: string, email: string, password: string): Promise<CognitoUser> {
    const attributes = [new CognitoUserAttribute({ Name: 'email', Value: email })];
    return new Promise((resolve, reject) =>
      this.cognito.getUserPool().signUp(username, password, attributes, [], (error, result) => (error ? reject(error) : resolve(result!.user))),
    );
  }

  confirmRegistration(username: string, code: string): Promise<unknown> {
    return new Promise((resolve, reject) => this.cognito.userFor(username).confirmRegistration(code, true, nodeCallback(resolve, reject)));
  }

  resendCode(username: string): Promise<unknown> {
    return new Promise((resolve, reject) => this.cognito.userFor(username).resendConfirmationCode(nodeCallback(resolve, reject)));
  }

  forgotPassword(username: string): Promise<unknown> {
    return new Promise((resolve, reject) => this.cognito.userFor(username).forgotPassword({ onSuccess: resolve, onFailure: reject }));
  }

  confirmPassword(username: string, code: string, password: string): Promise<unknown> {
    return new Promise((resolve, reject) =>
      this.cognito.userFor(username).confirmPassword(code, password, { onSuccess: resolve, onFailure: reject }),
    );
  }
}
